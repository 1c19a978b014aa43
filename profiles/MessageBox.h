// The message-box hook through which the dialog models speak to the user.
#pragma once

#include "profiles/UiText.h"

#include <functional>
#include <string_view>

namespace vantrel {

// The title of the dialogs' information messages.
inline constexpr std::string_view MessageTitle = UI_TEXT("提示");

// Shows an information message box with a text and a title.
using ShowMessageFunction = std::function<void(std::string_view text, std::string_view title)>;

}  // namespace vantrel
