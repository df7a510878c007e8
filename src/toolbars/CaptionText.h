#pragma once
// Caption text: its characters, its accelerator marks ('&') and its width. Captions are UTF-8 and come from
// language files, so every helper steps over whole characters; a sequence that is cut short counts as one
// character and is never read past.

#include "platform/ui/Types.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace ovrel::toolbars {

/// The bytes of the character at pos (pos < text.size()).
[[nodiscard]] std::size_t CharLengthAt(std::string_view text, std::size_t pos);
/// The code point of the character at pos; U+FFFD for a sequence that is cut short or invalid.
[[nodiscard]] char32_t CodePointAt(std::string_view text, std::size_t pos);
/// The character after the last single '&' ("&&" is an escaped ampersand); 0 when there is none.
[[nodiscard]] char32_t FindAccelChar(std::string_view text);
/// Every '&' removed.
[[nodiscard]] std::string StripAccelChars(std::string_view text);
/// Every '&' doubled.
[[nodiscard]] std::string EscapeAmpersands(std::string_view text);
/// One trailing ':' or "..." removed, as long as something is left before it.
[[nodiscard]] std::string StripTrailingPunctuation(std::string_view text);

[[nodiscard]] int GetTextHeight(ui::HDC dc);
[[nodiscard]] int GetTextWidthPlain(ui::HDC dc, std::string_view text);
[[nodiscard]] int MeasureCaptionWidth(ui::HDC dc, std::string_view text, bool stripAccel);

}  // namespace ovrel::toolbars
