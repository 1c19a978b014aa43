// UI_TEXT: marks a source text that the windows show, so that the translation tools list it.
#pragma once

// The text stays what it is (the Chinese source text); the windows translate it when they show
// it (ui/UiText.h). Used in tables the windows display: format captions, option items, box
// captions and messages.
#define UI_TEXT(text) text
