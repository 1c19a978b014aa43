// The windows' texts in the chosen language: each Chinese source text is its own translation
// id, looked up in the installed translation.
#pragma once

#include "profiles/UiText.h"

#include <QString>

#include <string_view>

namespace vantrel {

// The source text in the chosen language; a text without a translation (an engine message, a
// codec name, the probe's information) comes back unchanged, and so does every text while no
// translation is installed. `n` fills "%n" (with the English plural forms once translated).
// The translation tools list every call with a literal text, and every UI_TEXT entry.
QString UiText(const char* source, int n = -1);
QString UiText(std::string_view source);
QString UiText(const QString& source);

}  // namespace vantrel
