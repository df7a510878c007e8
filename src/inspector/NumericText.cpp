/*
 * Holds the text rules for numeric fields, apart from any window: they filter typed keys and
 * pasted text, read a value out of display text and format a value back. TNumberRules carries the
 * range, null text, unit suffix, precision, options and decimal separator. Reading strips the unit
 * suffix, keeps only number characters, clamps to the range and parses; formatting adds the suffix
 * back. Selection offsets are taken as UTF-16 units, so text is converted before it is sliced.
 */
#include "inspector/NumericText.h"

#include "platform/ui/Messages.h"
#include "toolkit/SysUtils.h"

#include <algorithm>
#include <climits>
#include <cmath>

using namespace ovrel::toolkit;

namespace ovrel::inspector {

namespace {

// The control characters of copy, paste and cut, which a number field passes on to the edit window.
constexpr char32_t CtrlC = 0x03;
constexpr char32_t CtrlV = 0x16;
constexpr char32_t CtrlX = 0x18;

bool IsNumberChar(char32_t c, char separator)
{
    // Backspace counts as a number character, so it passes the key filter.
    return c == ui::VK_BACK || c == '+' || c == '-' || (c >= '0' && c <= '9') ||
           c == static_cast<unsigned char>(separator);
}

TFormatSettings WithSeparator(char separator)
{
    TFormatSettings settings = FormatSettings();
    settings.DecimalSeparator = separator;
    return settings;
}

// The number a filtered text stands for; a text without digits ("", ".", "-.") counts as 0.
double FilteredValue(const std::string& text, char separator)
{
    double value = 0;
    if (text.find_first_of("0123456789") == std::string::npos)
        return 0;
    return TryStrToFloat(text, value, WithSeparator(separator)) ? value : 0;
}

// The characters of a number only: steps of the filter before the range.
std::string NumberCharacters(std::string_view text, bool allowFloat, bool allowSigns, char separator)
{
    // Example with '.' and both options on: "a-1.2.3" becomes "-1.23". The letter goes, the sign
    // at position 0 stays, the first separator stays and the second one is dropped.
    std::string s(text);
    bool seenSeparator = false;
    std::size_t p = 0;
    while (p < s.size()) {
        const char c = s[p];
        if (!IsNumberChar(static_cast<unsigned char>(c), separator)) {
            s.erase(p, 1);
            continue;
        }
        bool deleted = false;
        if (c == separator) {
            if (!allowFloat || seenSeparator) {
                s.erase(p, 1);
                deleted = true;
            }
            seenSeparator = true;
        }
        if (p < s.size() && (s[p] == '+' || s[p] == '-') && (!allowSigns || p > 0)) {
            s.erase(p, 1);
            deleted = true;
        }
        if (!deleted)
            ++p;
    }
    // A lone sign is turned into "0".
    if (s == "-" || s == "+")
        s = "0";
    return s;
}

std::u16string::size_type Clamp16(int value, std::size_t size)
{
    // Negative offsets become 0, and offsets past the end become the size.
    return static_cast<std::u16string::size_type>(std::clamp(value, 0, static_cast<int>(size)));
}

}  // namespace

std::string FilterNumber(std::string_view text, bool allowFloat, bool allowSigns, const TNumberRules& rules)
{
    std::string s = NumberCharacters(text, allowFloat, allowSigns, rules.DecimalSeparator);
    const TFormatSettings settings = WithSeparator(rules.DecimalSeparator);
    // A Max of 0 or less means no upper limit. Text above Max or below Min is replaced by the
    // limit's own text: with Min 5, "3" becomes "5", and so does empty text, which counts as 0.
    if (rules.Max > 0 && FilteredValue(s, rules.DecimalSeparator) > rules.Max)
        s = FloatToStr(rules.Max, settings);
    if (!(FilteredValue(s, rules.DecimalSeparator) >= rules.Min))
        s = FloatToStr(rules.Min, settings);
    return s;
}

double ReadNumber(std::string_view text, const TNumberRules& rules)
{
    // Empty text and the null text both read as 0.
    if (text.empty() || (!rules.NullText.empty() && text == rules.NullText))
        return 0;
    // The unit's own digits must not join the number.
    if (!rules.TextAfter.empty() && text.size() >= rules.TextAfter.size() &&
        text.substr(text.size() - rules.TextAfter.size()) == rules.TextAfter)
        text.remove_suffix(rules.TextAfter.size());
    const std::string filtered =
        FilterNumber(text, rules.Options.Contains(eoAllowFloat), rules.Options.Contains(eoAllowSigns), rules);
    // For example, with TextAfter " px", the text "12 px" is cut to "12" and reads as 12.
    return FilteredValue(filtered, rules.DecimalSeparator);
}

std::string NumberText(double value, const TNumberRules& rules)
{
    // Zero is shown as the null text when there is one.
    if (value == 0 && !rules.NullText.empty())
        return rules.NullText;
    const TFormatSettings settings = WithSeparator(rules.DecimalSeparator);
    // Fixed decimals are used only when floats are allowed.
    if (rules.Precision > 0 && rules.Options.Contains(eoAllowFloat))
        return FloatToStrF(value, ffFixed, 18, rules.Precision, settings) + rules.TextAfter;
    return FloatToStr(value, settings) + rules.TextAfter;
}

char32_t FilterNumberKey(char32_t key, std::string_view text, int selStart, int selLength, const TNumberRules& rules)
{
    if (rules.Options.Contains(eoAllowAll))
        return key;
    // Tab and the copy, paste and cut keys always pass.
    if (key == CtrlC || key == ui::VK_TAB || key == CtrlV || key == CtrlX)
        return key;
    const char separator = rules.DecimalSeparator;
    if (!IsNumberChar(key, separator))
        return 0;
    const std::u16string wide = Utf8ToUtf16(text);
    const auto start = Clamp16(selStart, wide.size());
    const auto end = Clamp16(selStart + std::max(selLength, 0), wide.size());
    const std::u16string selected = wide.substr(start, end - start);
    const auto holds = [](const std::u16string& s, char16_t c) { return s.find(c) != std::u16string::npos; };
    if (key == static_cast<unsigned char>(separator)) {
        if (!rules.Options.Contains(eoAllowFloat))
            return 0;
        const char16_t sep = static_cast<unsigned char>(separator);
        // A second separator is refused, unless the selection that the key replaces holds the
        // existing one.
        return holds(wide, sep) && !holds(selected, sep) ? 0 : key;
    }
    if (key == '+' || key == '-') {
        if (!rules.Options.Contains(eoAllowSigns))
            return 0;
        // A sign is taken at the start when the text has no sign. Anywhere else it is taken only
        // if the selection holds a sign.
        if (start == 0 && !holds(wide, u'+') && !holds(wide, u'-'))
            return key;
        return holds(selected, u'+') || holds(selected, u'-') ? key : 0;
    }
    return key;
}

std::string PasteNumber(std::string_view text, int selStart, int selLength, std::string_view clipboard,
                        const TNumberRules& rules)
{
    std::u16string wide = Utf8ToUtf16(text);
    const auto start = Clamp16(selStart, wide.size());
    const auto end = Clamp16(selStart + std::max(selLength, 0), wide.size());
    wide.erase(start, end - start);
    const char16_t sep = static_cast<unsigned char>(rules.DecimalSeparator);
    // The fragment may bring a separator only if the remaining text has none, and a sign only when
    // it goes at position 0.
    const bool allowFloat = rules.Options.Contains(eoAllowFloat) && wide.find(sep) == std::u16string::npos;
    const bool allowSigns = rules.Options.Contains(eoAllowSigns) && start == 0;
    const std::string fragment = NumberCharacters(clipboard, allowFloat, allowSigns, rules.DecimalSeparator);
    // A clipboard without digits just deletes the selection.
    if (clipboard.find_first_of("0123456789") == std::string_view::npos)
        return Utf16ToUtf8(wide);
    wide.insert(start, Utf8ToUtf16(fragment));
    return Utf16ToUtf8(wide);
}

int RoundToInt(double value)
{
    const double rounded = std::nearbyint(value);
    // NaN fails this test and, since it is not greater than 0, yields INT_MIN. Values past either
    // limit saturate.
    if (!(rounded >= static_cast<double>(INT_MIN)))  // NaN too
        return rounded > 0 ? INT_MAX : INT_MIN;
    if (rounded > static_cast<double>(INT_MAX))
        return INT_MAX;
    return static_cast<int>(rounded);
}

}  // namespace ovrel::inspector
