/*
 * Holds the toolkit's text and file helpers: an Exception base whose copies carry only the
 * message, integer, float and boolean parsing, rounding, ASCII-only case handling and search in
 * byte strings, 1-based Pos and Copy, UTF-8 validation and conversion to and from Latin-1 and
 * UTF-16, a small case fold, path splitting on PathDelim, and stat-based file checks. Each
 * TryStrToX returns false on bad text and leaves its output untouched. The StrToX forms hand the
 * same parser to detail::ConvertOrRaise, and the Def forms fall back to the given default.
 * CompareBytes backs CompareStr, CompareText and case-insensitive search, and DecodeAt backs every
 * UTF-8 reader, so they share one set of rules for order and for malformed sequences.
 */
#include "toolkit/SysUtils.h"

#include "toolkit/Base_p.h"

#include <locale.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace ovrel::toolkit {

// ---------------------------------------------------------------------------------------------------------
// Exceptions

Exception::Exception(std::string message) : FMessage(std::move(message)) {}

// TObject is not copyable, but exceptions must be: only the message is carried over.
Exception::Exception(const Exception& other) : TObject(), std::exception(other), FMessage(other.FMessage) {}

// Copies only the message; the TObject and std::exception parts of the target are left as they
// are.
Exception& Exception::operator=(const Exception& other)
{
    FMessage = other.FMessage;
    return *this;
}

Exception::~Exception() = default;

// Points into FMessage, so the pointer is good only while this exception is alive and its message
// unchanged.
const char* Exception::what() const noexcept { return FMessage.c_str(); }

void Assert(bool condition, std::string_view message)
{
    if (!condition)
        throw EAssertionFailed(std::string(message));
}

// ---------------------------------------------------------------------------------------------------------
// Integers

namespace {

// Only space and tab count as leading blanks in integers; a newline, or any blank after the
// digits, makes the text invalid.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Returns -1 for a non-hex character; callers also reject a digit at or above the base, so "A"
// fails in decimal.
int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Leading blanks, a sign, then decimal digits or "$" / "0x" / "x" and hexadecimal digits, nothing after.
// Hexadecimal is read as a bit pattern of 64 bits, so "$FFFFFFFFFFFFFFFF" is -1.
bool ParseInt64(std::string_view text, long long& value)
{
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Prefixes are tried in order: "$", then "0x", which needs two characters so a lone "0" stays
    // decimal zero, then a bare "x".
    int base = 10;
    if (i < text.size() && text[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    } else if (i < text.size() && (text[i] == 'x' || text[i] == 'X')) {
        base = 16;
        ++i;
    }
    // Text that ends after the blanks, sign or prefix, including empty text, is rejected.
    if (i == text.size())
        return false;
    unsigned long long magnitude = 0;
    // Decimal allows one past LLONG_MAX so that "-9223372036854775808" parses; hexadecimal allows
    // the full unsigned range for 64-bit patterns.
    const unsigned long long limit = base == 16
                                         ? std::numeric_limits<unsigned long long>::max()
                                         : static_cast<unsigned long long>(std::numeric_limits<long long>::max()) + 1;
    for (; i < text.size(); ++i) {
        const int digit = HexValue(text[i]);
        if (digit < 0 || digit >= base)
            return false;
        // Tests magnitude * base + digit <= limit before computing it, so the unsigned accumulator
        // never wraps.
        if (magnitude > (limit - static_cast<unsigned>(digit)) / static_cast<unsigned>(base))
            return false;
        magnitude = magnitude * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
    }
    // The extra 2^63 is valid only when negated: "9223372036854775808" fails here, while
    // "-9223372036854775808" passes and wraps to the minimum.
    if (base == 10 && !negative && magnitude > static_cast<unsigned long long>(std::numeric_limits<long long>::max()))
        return false;
    // Two's complement wrap is what both the minimum and a hexadecimal bit pattern need.
    value = static_cast<long long>(negative ? 0 - magnitude : magnitude);
    return true;
}

}  // namespace

bool TryStrToInt64(std::string_view text, long long& value) { return ParseInt64(text, value); }

bool TryStrToInt(std::string_view text, int& value)
{
    long long wide = 0;
    if (!ParseInt64(text, wide))
        return false;
    // A hexadecimal text up to 8 digits may stand for a negative 32-bit value, as "$FFFFFFFF" for -1.
    if (wide > std::numeric_limits<int>::max() && wide <= 0xFFFFFFFFLL &&
        text.find_first_of("$xX") != std::string_view::npos)
        wide = static_cast<int>(static_cast<std::uint32_t>(wide));
    // Anything else outside int fails, for example "$100000000", "-$FFFFFFFF", or decimal
    // "2147483648", which is not reinterpreted.
    if (wide < std::numeric_limits<int>::min() || wide > std::numeric_limits<int>::max())
        return false;
    value = static_cast<int>(wide);
    return true;
}

// Same rules as TryStrToInt; on failure detail::ConvertOrRaise gets the text and the label
// "integer value".
int StrToInt(std::string_view text)
{
    return detail::ConvertOrRaise<int>(text, "integer value", [&](int& value) { return TryStrToInt(text, value); });
}

// Uses the full 64-bit parser, so hexadecimal bit patterns up to 16 digits are accepted.
long long StrToInt64(std::string_view text)
{
    return detail::ConvertOrRaise<long long>(text, "integer value",
                                             [&](long long& value) { return ParseInt64(text, value); });
}

int StrToIntDef(std::string_view text, int def)
{
    int value = 0;
    return TryStrToInt(text, value) ? value : def;
}

// ---------------------------------------------------------------------------------------------------------
// Floating point

bool TryStrToFloat(std::string_view text, double& value, const TFormatSettings& settings)
{
    // Trim strips every byte up to space from both ends first, so surrounding blanks and control
    // characters are accepted.
    const std::string trimmed = Trim(text);
    // Rewrite into the C form, accepting only: sign, digits, one decimal separator, digits, exponent.
    std::string c;
    std::size_t i = 0;
    const auto sign = [&] {
        if (i < trimmed.size() && (trimmed[i] == '+' || trimmed[i] == '-'))
            c += trimmed[i++];
    };
    const auto digitRun = [&] {
        const std::size_t start = i;
        while (i < trimmed.size() && trimmed[i] >= '0' && trimmed[i] <= '9')
            c += trimmed[i++];
        return i > start;
    };
    sign();
    bool digits = digitRun();
    // digits records whether any digit appeared before or after the separator, so "5," and ",5"
    // pass (with ',' as separator) but a lone separator fails. Example: with ',' as separator,
    // "-1,5e3" becomes "-1.5e3", which gives -1500.
    if (i < trimmed.size() && trimmed[i] == settings.DecimalSeparator) {
        c += '.';
        ++i;
        digits = digitRun() || digits;
    }
    if (!digits)
        return false;
    if (i < trimmed.size() && (trimmed[i] == 'e' || trimmed[i] == 'E')) {
        c += 'e';
        ++i;
        sign();
        if (!digitRun())
            return false;
    }
    // Any leftover character, such as a thousands separator or the word inf, fails here.
    if (i != trimmed.size())
        return false;
    // Through the C locale: the process locale follows the user's (Qt sets it), and c is in the C form.
    static const locale_t cLocale = ::newlocale(LC_ALL_MASK, "C", nullptr);
    char* end = nullptr;
    const double result = ::strtod_l(c.c_str(), &end, cLocale);
    // strtod_l must consume all of c; an overflowing value such as "1e400" comes back infinite and
    // is rejected.
    if (end != c.c_str() + c.size() || !std::isfinite(result))
        return false;
    value = result;
    return true;
}

// Uses the default FormatSettings(), so its DecimalSeparator decides what the separator is.
bool TryStrToFloat(std::string_view text, double& value) { return TryStrToFloat(text, value, FormatSettings()); }

double StrToFloat(std::string_view text, const TFormatSettings& settings)
{
    return detail::ConvertOrRaise<double>(text, "floating point value",
                                          [&](double& value) { return TryStrToFloat(text, value, settings); });
}

double StrToFloat(std::string_view text) { return StrToFloat(text, FormatSettings()); }

double StrToFloatDef(std::string_view text, double def)
{
    double value = 0;
    return TryStrToFloat(text, value) ? value : def;
}

// ---------------------------------------------------------------------------------------------------------
// Booleans

std::string BoolToStr(bool value, bool useBoolStrs)
{
    // With useBoolStrs false, true is written as "-1" and false as "0".
    if (useBoolStrs)
        return value ? "True" : "False";
    return value ? "-1" : "0";
}

bool TryStrToBool(std::string_view text, bool& value)
{
    // True and False match without regard to ASCII case; any other text must be a number in the
    // default format, and only zero is false, so "0.0" is false, "2" true and "yes" invalid.
    const std::string trimmed = Trim(text);
    if (SameText(trimmed, "True")) {
        value = true;
        return true;
    }
    if (SameText(trimmed, "False")) {
        value = false;
        return true;
    }
    double number = 0;
    if (!TryStrToFloat(trimmed, number))
        return false;
    value = number != 0;
    return true;
}

bool StrToBool(std::string_view text)
{
    return detail::ConvertOrRaise<bool>(text, "boolean value", [&](bool& value) { return TryStrToBool(text, value); });
}

// ---------------------------------------------------------------------------------------------------------
// Arithmetic

namespace {

// 2^63 is exact in a double; anything at or past it does not fit.
constexpr double Int64Bound = 9223372036854775808.0;

long long CheckedToInt64(double value)
{
    // Written as a negated range test so that NaN is rejected too, since every comparison with NaN
    // is false.
    if (!(value >= -Int64Bound && value < Int64Bound))
        throw EInvalidOperation("Invalid floating point operation");
    return static_cast<long long>(value);
}

}  // namespace

// Round(2.5) is 2 and Round(3.5) is 4; results at or beyond plus or minus 2^63 throw
// EInvalidOperation.
long long Round(double value)
{
    // nearbyint rounds half to even in the default rounding mode.
    return CheckedToInt64(std::nearbyint(value));
}

// Cuts toward zero, so Trunc(-2.7) is -2; the same range check applies.
long long Trunc(double value) { return CheckedToInt64(std::trunc(value)); }

// Computes a * b / c in 64 bits and rounds half away from zero, giving -1 when c is 0 or the
// result does not fit in int. MulDiv(5, 1, 2): quotient 2, remainder 1, and 2 >= 2 gives 3.
// MulDiv(-5, 1, 2): quotient -2, remainder -1, signs differ, so -3.
int MulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    const long long product = static_cast<long long>(a) * b;
    const long long divisor = c;
    long long quotient = product / divisor;
    const long long remainder = product % divisor;
    // Compare 2|r| with |c| without overflow: both fit easily in 64 bits.
    const long long twice = 2 * (remainder < 0 ? -remainder : remainder);
    if (twice >= (divisor < 0 ? -divisor : divisor))
        quotient += ((product < 0) != (divisor < 0)) ? -1 : 1;
    if (quotient < std::numeric_limits<int>::min() || quotient > std::numeric_limits<int>::max())
        return -1;
    return static_cast<int>(quotient);
}

// ---------------------------------------------------------------------------------------------------------
// Strings

std::string Trim(std::string_view text)
{
    // Removes every byte up to space, control characters included, from both ends; bytes 0x80 and
    // above are never trimmed, so UTF-8 text stays whole.
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && static_cast<unsigned char>(text[begin]) <= ' ')
        ++begin;
    while (end > begin && static_cast<unsigned char>(text[end - 1]) <= ' ')
        --end;
    return std::string(text.substr(begin, end - begin));
}

// TrimLeft and TrimRight apply the same up-to-space rule to one end only.
std::string TrimLeft(std::string_view text)
{
    std::size_t begin = 0;
    while (begin < text.size() && static_cast<unsigned char>(text[begin]) <= ' ')
        ++begin;
    return std::string(text.substr(begin));
}

std::string TrimRight(std::string_view text)
{
    std::size_t end = text.size();
    while (end > 0 && static_cast<unsigned char>(text[end - 1]) <= ' ')
        --end;
    return std::string(text.substr(0, end));
}

namespace {

// ASCII letters only; bytes of UTF-8 multibyte sequences pass through unchanged.
char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Skips bytes that are equal before mapping, compares mapped bytes as unsigned, and on a shared
// prefix ranks the shorter string first. Mapping to upper case matters for punctuation between the
// cases: CompareText("a", "_") is -1 because A (0x41) is below _ (0x5F), while CompareStr gives 1
// because a is 0x61.
template <class Map> int CompareBytes(std::string_view a, std::string_view b, Map map)
{
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (a[i] == b[i])
            continue;
        const auto x = static_cast<unsigned char>(map(a[i]));
        const auto y = static_cast<unsigned char>(map(b[i]));
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

// Position of `from` in `text` at or after `start`, comparing ASCII letters without case when asked.
std::size_t FindFrom(std::string_view text, std::string_view from, std::size_t start, bool ignoreCase)
{
    if (!ignoreCase)
        return text.find(from, start);
    if (from.size() > text.size())
        return std::string_view::npos;
    // Slides a window of from's length over text and compares each position without case; a start
    // past the end finds nothing.
    for (std::size_t i = start; i + from.size() <= text.size(); ++i) {
        if (CompareBytes(text.substr(i, from.size()), from, AsciiUpper) == 0)
            return i;
    }
    return std::string_view::npos;
}

}  // namespace

std::string UpperCase(std::string_view text)
{
    std::string result(text);
    for (char& c : result)
        c = AsciiUpper(c);
    return result;
}

std::string LowerCase(std::string_view text)
{
    std::string result(text);
    for (char& c : result)
        c = AsciiLower(c);
    return result;
}

int CompareStr(std::string_view a, std::string_view b)
{
    return CompareBytes(a, b, [](char c) { return c; });
}

int CompareText(std::string_view a, std::string_view b) { return CompareBytes(a, b, AsciiUpper); }

bool SameStr(std::string_view a, std::string_view b) { return a == b; }

// Checks sizes first: ASCII case mapping keeps lengths, so strings of different length are never
// the same text.
bool SameText(std::string_view a, std::string_view b) { return a.size() == b.size() && CompareText(a, b) == 0; }

// An empty from returns the text unchanged, since it would match at every position without
// advancing. Searching resumes after each inserted replacement, so replacing "a" with "aa" in "aa"
// under rfReplaceAll gives "aaaa" instead of looping; without rfReplaceAll only the first match
// changes.
std::string StringReplace(std::string_view text, std::string_view from, std::string_view to, TReplaceFlags flags)
{
    if (from.empty())
        return std::string(text);
    const bool ignoreCase = (flags & rfIgnoreCase) != 0;
    std::string result;
    std::size_t start = 0;
    while (true) {
        const std::size_t found = FindFrom(text, from, start, ignoreCase);
        if (found == std::string_view::npos)
            break;
        result.append(text.substr(start, found - start));
        result.append(to);
        start = found + from.size();
        if ((flags & rfReplaceAll) == 0)
            break;
    }
    result.append(text.substr(start));
    return result;
}

// 1-based: Pos("b", "abc") is 2, and 0 means not found or an empty sub.
int Pos(std::string_view sub, std::string_view text)
{
    if (sub.empty())
        return 0;
    const std::size_t found = text.find(sub);
    return found == std::string_view::npos ? 0 : static_cast<int>(found) + 1;
}

// 1-based; an index below 1 counts as 1 and count is cut at the end of text: Copy("hello", 2, 3)
// is "ell", Copy("hello", 0, 2) is "he", and an index past the end gives an empty string.
std::string Copy(std::string_view text, int index, int count)
{
    if (index < 1)
        index = 1;
    if (count <= 0 || static_cast<std::size_t>(index) > text.size())
        return {};
    return std::string(text.substr(static_cast<std::size_t>(index) - 1, static_cast<std::size_t>(count)));
}

// Splits at the first '|': "Save|Save the file" gives "Save" here and "Save the file" from
// GetLongHint; with no bar both return the whole hint.
std::string GetShortHint(std::string_view hint)
{
    const std::size_t bar = hint.find('|');
    return std::string(bar == std::string_view::npos ? hint : hint.substr(0, bar));
}

std::string GetLongHint(std::string_view hint)
{
    const std::size_t bar = hint.find('|');
    return std::string(bar == std::string_view::npos ? hint : hint.substr(bar + 1));
}

// ---------------------------------------------------------------------------------------------------------
// UTF-8

int Utf8SequenceLength(unsigned char leadByte)
{
    // Takes the length from the lead byte alone: 0 for continuation bytes 0x80 to 0xBF, for 0xC0
    // and 0xC1, which can only begin overlong forms, and for 0xF5 and above, which lie past
    // U+10FFFF.
    if (leadByte < 0x80)
        return 1;
    if (leadByte >= 0xC2 && leadByte <= 0xDF)
        return 2;
    if (leadByte >= 0xE0 && leadByte <= 0xEF)
        return 3;
    if (leadByte >= 0xF0 && leadByte <= 0xF4)
        return 4;
    return 0;
}

namespace {

inline constexpr char32_t ReplacementChar = 0xFFFD;

// The code point of a well-formed sequence at pos (no overlongs, no surrogates, at most U+10FFFF), and its
// length; 0 when the bytes there are not one.
int DecodeAt(std::string_view text, std::size_t pos, char32_t& codePoint)
{
    // Callers must pass pos < text.size(); too few bytes left for the announced length gives 0.
    const auto lead = static_cast<unsigned char>(text[pos]);
    const int length = Utf8SequenceLength(lead);
    if (length == 0 || text.size() - pos < static_cast<std::size_t>(length))
        return 0;
    if (length == 1) {
        codePoint = lead;
        return 1;
    }
    // The lead keeps its low bits (mask 0x7F >> length is 0x1F, 0x0F or 0x07) and each
    // continuation adds 6 bits: E2 82 AC gives 2, then 0x82, then 0x20AC.
    char32_t value = lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
        const auto byte = static_cast<unsigned char>(text[pos + static_cast<std::size_t>(k)]);
        if ((byte & 0xC0) != 0x80)
            return 0;
        value = (value << 6) | (byte & 0x3F);
    }
    // Two-byte overlongs are already excluded by the lead-byte range, so only the three- and
    // four-byte forms need a value check.
    if ((length == 3 && value < 0x800) || (length == 4 && (value < 0x10000 || value > 0x10FFFF)) ||
        (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    codePoint = value;
    return length;
}

}  // namespace

// ASCII bytes are skipped without decoding; one malformed sequence makes the whole input invalid,
// and empty input is valid.
bool IsValidUtf8(std::string_view bytes)
{
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        if (static_cast<unsigned char>(bytes[pos]) < 0x80) {
            ++pos;
            continue;
        }
        char32_t codePoint = 0;
        const int length = DecodeAt(bytes, pos, codePoint);
        if (length == 0)
            return false;
        pos += static_cast<std::size_t>(length);
    }
    return true;
}

// At or past the end it returns 0 and leaves pos unchanged; a malformed byte moves pos on by one
// and yields U+FFFD, so decoding picks up again at the next byte.
char32_t NextUtf8CodePoint(std::string_view text, std::size_t& pos)
{
    if (pos >= text.size())
        return 0;
    char32_t codePoint = 0;
    const int length = DecodeAt(text, pos, codePoint);
    if (length == 0) {
        ++pos;
        return ReplacementChar;
    }
    pos += static_cast<std::size_t>(length);
    return codePoint;
}

// Code points past U+10FFFF and surrogates are written as U+FFFD. Example: 0xE9 becomes 0xC3 (0xC0
// | 0xE9 >> 6) followed by 0xA9 (0x80 | 0xE9 & 0x3F).
void AppendUtf8(std::string& text, char32_t codePoint)
{
    if (codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        codePoint = ReplacementChar;
    if (codePoint < 0x80) {
        text += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        text += static_cast<char>(0xC0 | (codePoint >> 6));
        text += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        text += static_cast<char>(0xE0 | (codePoint >> 12));
        text += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (codePoint >> 18));
        text += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

// Each byte is taken as its own code point, so bytes 0x80 to 0xFF become two bytes each and the
// reserve is only a lower bound.
std::string Latin1ToUtf8(std::string_view bytes)
{
    std::string result;
    result.reserve(bytes.size());
    for (const char c : bytes)
        AppendUtf8(result, static_cast<unsigned char>(c));
    return result;
}

// All or nothing: valid UTF-8 is kept, otherwise every byte, including those of valid multibyte
// sequences, is read as Latin-1.
std::string ToDisplayText(std::string_view bytes)
{
    return IsValidUtf8(bytes) ? std::string(bytes) : Latin1ToUtf8(bytes);
}

// A high surrogate followed by a low one is combined: D83D DE00 gives 0x10000 + (0x3D << 10) +
// 0x200 = 0x1F600.
std::string Utf16ToUtf8(std::u16string_view text)
{
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t unit = text[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            unit = 0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        AppendUtf8(result, unit);  // a lone surrogate becomes U+FFFD there
    }
    return result;
}

// Each malformed byte becomes one U+FFFD unit, and code points from 0x10000 are split into a
// surrogate pair, the reverse of the Utf16ToUtf8 example. No UTF-8 byte yields more than one
// UTF-16 unit, so the reserve is enough.
std::u16string Utf8ToUtf16(std::string_view text)
{
    std::u16string result;
    result.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const char32_t codePoint = NextUtf8CodePoint(text, pos);
        if (codePoint >= 0x10000) {
            result += static_cast<char16_t>(0xD800 + ((codePoint - 0x10000) >> 10));
            result += static_cast<char16_t>(0xDC00 + ((codePoint - 0x10000) & 0x3FF));
        } else {
            result += static_cast<char16_t>(codePoint);
        }
    }
    return result;
}

// Simple one-to-one fold to lower case for the listed blocks; a letter already in lower case maps
// to itself, so folding twice changes nothing. c | 1 handles blocks where the upper-case letter is
// even (0x100 to 0x101), and the odd rule handles blocks where it is odd (0x139 to 0x13A).
char32_t FoldCase(char32_t c)
{
    if (c < 0x80)
        return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    // Latin-1: À..Þ except ×.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return c + 32;
    if (c == 0xB5)
        return 0x3BC;  // micro sign folds to Greek mu
    // Latin Extended-A: pairs upper/lower, with the odd ranges where lower case is the odd code point.
    if ((c >= 0x100 && c <= 0x12F) || (c >= 0x132 && c <= 0x137) || (c >= 0x14A && c <= 0x177))
        return c | 1;
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E))
        return (c & 1) ? c + 1 : c;
    if (c == 0x178)
        return 0xFF;
    if (c == 0x17F)
        return 's';
    // Greek.
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2)
        return c + 32;
    if (c == 0x386)
        return 0x3AC;
    if (c >= 0x388 && c <= 0x38A)
        return c + 37;
    if (c == 0x38C)
        return 0x3CC;
    if (c == 0x38E || c == 0x38F)
        return c + 63;
    if (c == 0x3C2)
        return 0x3C3;  // final sigma
    // Cyrillic.
    if (c >= 0x410 && c <= 0x42F)
        return c + 32;
    if (c >= 0x400 && c <= 0x40F)
        return c + 80;
    if ((c >= 0x460 && c <= 0x481) || (c >= 0x48A && c <= 0x4BF) || (c >= 0x4D0 && c <= 0x52F))
        return c | 1;
    if (c >= 0x4C1 && c <= 0x4CE)
        return (c & 1) ? c + 1 : c;
    if (c == 0x4C0)
        return 0x4CF;
    // Armenian.
    if (c >= 0x531 && c <= 0x556)
        return c + 48;
    // Latin Extended Additional and Greek Extended are left alone: rare in accelerators and file names.
    return c;
}

// Compares the folded code points, so for example 0x178 and 0xFF count as the same character.
bool SameCharText(char32_t a, char32_t b) { return FoldCase(a) == FoldCase(b); }

// ---------------------------------------------------------------------------------------------------------
// File names

namespace {

// Only PathDelim splits paths; no other character is treated as a separator.
std::size_t LastDelimiter(std::string_view path) { return path.rfind(PathDelim); }

}  // namespace

// For dir + PathDelim + "y.txt" the name is "y.txt"; ExtractFilePath keeps dir with its trailing
// PathDelim and ExtractFileDir drops it. A path without PathDelim is all name, with an empty path
// and dir.
std::string ExtractFileName(std::string_view path)
{
    const std::size_t slash = LastDelimiter(path);
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string ExtractFilePath(std::string_view path)
{
    const std::size_t slash = LastDelimiter(path);
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

std::string ExtractFileDir(std::string_view path)
{
    const std::size_t slash = LastDelimiter(path);
    if (slash == std::string_view::npos)
        return {};
    if (slash == 0)
        return std::string(1, PathDelim);  // the root keeps its delimiter
    return std::string(path.substr(0, slash));
}

// The extension runs from the last dot, dot included, and must lie after the last PathDelim:
// "a.tar.gz" gives ".gz", a dot only in a directory name gives nothing, and a name such as
// ".profile" is all extension.
std::string ExtractFileExt(std::string_view path)
{
    const std::size_t slash = LastDelimiter(path);
    const std::size_t dot = path.rfind('.');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return {};
    return std::string(path.substr(dot));
}

// ext is appended as given, so it should carry its own dot, and an empty ext strips the extension:
// ("a.txt", ".bak") gives "a.bak".
std::string ChangeFileExt(std::string_view path, std::string_view ext)
{
    const std::string current = ExtractFileExt(path);
    std::string result(path.substr(0, path.size() - current.size()));
    result.append(ext);
    return result;
}

// An empty path becomes just PathDelim.
std::string IncludeTrailingPathDelimiter(std::string_view path)
{
    std::string result(path);
    if (result.empty() || result.back() != PathDelim)
        result += PathDelim;
    return result;
}

// Removes a single trailing PathDelim, but a path that is only PathDelim, the root, stays as it
// is.
std::string ExcludeTrailingPathDelimiter(std::string_view path)
{
    std::string result(path);
    if (result.size() > 1 && result.back() == PathDelim)
        result.pop_back();
    return result;
}

// ---------------------------------------------------------------------------------------------------------
// Files

bool FileExists(std::string_view fileName)
{
    // stat follows symbolic links, so a link to a file counts as a file; directories and empty
    // names give false.
    struct stat info {};
    return !fileName.empty() && ::stat(std::string(fileName).c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool DirectoryExists(std::string_view directory)
{
    struct stat info {};
    return !directory.empty() && ::stat(std::string(directory).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Returns -1 when the name is empty or stat fails; a directory still reports its st_size.
std::int64_t FileSizeOf(std::string_view fileName)
{
    struct stat info {};
    if (fileName.empty() || ::stat(std::string(fileName).c_str(), &info) != 0)
        return -1;
    return static_cast<std::int64_t>(info.st_size);
}

// Recurses up through ExtractFileDir until an existing directory or a name without PathDelim is
// reached, then creates each level on the way back with mode 0777, reduced by the umask. EEXIST
// followed by a directory check counts as success, which covers a directory made between the check
// and mkdir.
bool ForceDirectories(std::string_view directory)
{
    const std::string path = ExcludeTrailingPathDelimiter(directory);
    if (path.empty())
        return false;
    if (DirectoryExists(path))
        return true;
    const std::string parent = ExtractFileDir(path);
    if (!parent.empty() && parent != path && !ForceDirectories(parent))
        return false;
    return ::mkdir(path.c_str(), 0777) == 0 || (errno == EEXIST && DirectoryExists(path));
}

namespace detail {

std::string ErrnoText(int error)
{
    char buffer[256] = {};
    // The GNU strerror_r returns the text, which may not be in the buffer.
    const char* text = strerror_r(error, buffer, sizeof buffer);
    return text ? std::string(text) : std::string("Unknown error");
}

// Drops a leading UTF-8 byte order mark. Fully valid input is returned as is; otherwise each line,
// with its '\n', is kept if valid UTF-8 or read as Latin-1, so one stray byte only changes its own
// line. The extra eighth reserved is room for Latin-1 bytes that grow to two.
std::string TextBytesToUtf8(std::string_view bytes)
{
    if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF")
        bytes.remove_prefix(3);
    if (IsValidUtf8(bytes))
        return std::string(bytes);
    std::string result;
    result.reserve(bytes.size() + bytes.size() / 8);
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        end = end == std::string_view::npos ? bytes.size() : end + 1;
        result += ToDisplayText(bytes.substr(start, end - start));
        start = end;
    }
    return result;
}

}  // namespace detail

}  // namespace ovrel::toolkit
