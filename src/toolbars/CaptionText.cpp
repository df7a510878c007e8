/*
 * Works on UTF-8 captions: it steps over whole characters, reads code points, finds, strips and
 * doubles '&' accelerator marks, trims a trailing colon or ellipsis, and measures text on a device
 * context. FindAccelChar and CodePointAt both rely on CharLengthAt, so a sequence that is cut
 * short counts as one character and is never read past. MeasureCaptionWidth removes every mark
 * before measuring when asked.
 */
#include "toolbars/CaptionText.h"

#include "platform/ui/Gdi.h"
#include "toolkit/SysUtils.h"

namespace ovrel::toolbars {

using namespace ovrel::toolkit;
using namespace ovrel::ui;

std::size_t CharLengthAt(std::string_view text, std::size_t pos)
{
    // Utf8SequenceLength gives the length the lead byte announces, but only continuation bytes
    // (top bits 10) that are really present are counted. For example, a three-byte lead followed
    // by one continuation byte at the end of text gives 2. The result is never below 1.
    const auto declared = static_cast<std::size_t>(Utf8SequenceLength(static_cast<unsigned char>(text[pos])));
    std::size_t length = 1;
    while (length < declared && pos + length < text.size() &&
           (static_cast<unsigned char>(text[pos + length]) & 0xC0) == 0x80)
        ++length;
    return length;
}

char32_t CodePointAt(std::string_view text, std::size_t pos)
{
    const std::size_t length = CharLengthAt(text, pos);
    std::size_t at = 0;
    const std::string_view one = text.substr(pos, length);
    const char32_t c = NextUtf8CodePoint(one, at);
    // The decoder must use up exactly the bytes CharLengthAt counted. Any other outcome means a
    // short or malformed sequence.
    return at == length ? c : U'\uFFFD';
}

char32_t FindAccelChar(std::string_view text)
{
    char32_t result = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] != '&') {
            i += CharLengthAt(text, i);
            continue;
        }
        // "&&" is skipped as a pair, so its second '&' is never read as a mark.
        if (i + 1 < text.size() && text[i + 1] == '&') {
            i += 2;
            continue;
        }
        // A single '&' at the very end has no character after it and leaves result unchanged.
        // Later marks overwrite earlier ones, so "&a&b" gives 'b'.
        ++i;
        if (i < text.size()) {
            result = CodePointAt(text, i);
            i += CharLengthAt(text, i);
        }
    }
    return result;
}

// A '&' byte never occurs inside a UTF-8 sequence, so these two work byte by byte.
std::string StripAccelChars(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c != '&')
            out += c;
    }
    return out;
}

std::string EscapeAmpersands(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + 2);
    for (char c : text) {
        out += c;
        if (c == '&')
            out += '&';
    }
    return out;
}

std::string StripTrailingPunctuation(std::string_view text)
{
    if (text.size() >= 2 && text.back() == ':')
        return std::string(text.substr(0, text.size() - 1));
    if (text.size() >= 4 && text.ends_with("..."))
        return std::string(text.substr(0, text.size() - 3));
    return std::string(text);
}

int GetTextHeight(HDC dc)
{
    TEXTMETRIC metrics;
    GetTextMetrics(dc, &metrics);
    return metrics.tmHeight;
}

int GetTextWidthPlain(HDC dc, std::string_view text)
{
    SIZE size;
    GetTextExtentPoint32(dc, text, &size);
    return size.cx;
}

int MeasureCaptionWidth(HDC dc, std::string_view text, bool stripAccel)
{
    return stripAccel ? GetTextWidthPlain(dc, StripAccelChars(text)) : GetTextWidthPlain(dc, text);
}

}  // namespace ovrel::toolbars
