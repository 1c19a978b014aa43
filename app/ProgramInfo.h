// The program's name, version and the addresses it points its users to.
#pragma once

namespace vantrel {

inline constexpr const char* ProgramTitle = "Vantrel";
// Compared, as text, with the version the update server names.
inline constexpr const char* ProgramVersion = "1.63";
inline constexpr const char* WebSiteAddress = "https://vantrel.org/";
inline constexpr const char* SupportMailAddress = "support@vantrel.org";

}  // namespace vantrel
