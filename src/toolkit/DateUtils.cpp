/*
 * Converts between calendar dates, clock times and TDateTime day counts, reads the current time
 * through replaceable clocks, and formats and parses date texts. Encoding turns a year, month and
 * day into a day number with the civil-day routines and adds the time as a fraction of a day.
 * Every reader of a TDateTime goes through SplitDateTime, which checks the range and separates the
 * day from the milliseconds. FormatDateTime decodes once into TDateParts and walks the format,
 * expanding the nested formats from the settings. The parsers read through a small scanner in the
 * order the short date format gives. Now and GetTickCount share one mutex that guards both
 * replacement functions.
 */
#include "toolkit/DateUtils.h"

#include "toolkit/Base_p.h"
#include "toolkit/SysUtils.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <mutex>

namespace ovrel::toolkit {

namespace {

// Day 0 of TDateTime, counted from 1970-01-01 as the civil-day routines below count.
inline constexpr long long EpochShift = 25569;
// Integer milliseconds per day, so the day split can round and compare in whole numbers instead of
// using MSecsPerDay's double.
inline constexpr long long MSecsPerDayInt = 86400000;
// 0001-01-01 and 9999-12-31 as day numbers.
inline constexpr long long MinDay = -693593;
inline constexpr long long MaxDay = 2958465;

// Counts days from 1970-01-01 in eras of 400 years (146097 days), with each year starting on 1
// March so the leap day falls at its end. Example: 1970-01-01 gives y 1969, era 4, yoe 369, doy
// 306 and doe 135080, and 4*146097+135080-719468 = 0.
long long DaysFromCivil(long long y, long long m, long long d)
{
    // January and February are counted at the end of the previous March-based year.
    y -= m <= 2;
    // Floors the division for negative years, where plain division would round toward zero.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// The inverse of DaysFromCivil. It finds the year of the era from the day within the 400-year era,
// correcting for the 4-, 100- and 400-year rules, then the month from the March-based day of the
// year. January and February move into the following civil year.
void CivilFromDays(long long z, int& year, int& month, int& day)
{
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

// The calendar day and the milliseconds into it. Before the epoch the fraction still counts forward from
// midnight, so -1.25 is day -1 at 06:00. False for values outside years 1..9999 (and NaN).
bool SplitDateTime(TDateTime value, long long& dayNumber, long long& msOfDay)
{
    // Written as a negated in-range test so that NaN, which fails every comparison, is rejected
    // too. The bounds are one day wider than MinDay..MaxDay because trunc moves fractions toward
    // zero.
    if (!(value > static_cast<double>(MinDay - 1) && value < static_cast<double>(MaxDay + 1)))
        return false;
    double whole = std::trunc(value);
    // The fraction is taken as an absolute value, so for negative values it is the time after
    // midnight. This matches how TryEncodeDateTime subtracts the time from a negative date.
    msOfDay = std::llround(std::fabs(value - whole) * MSecsPerDayInt);
    dayNumber = static_cast<long long>(whole);
    // Example: 0.9999999999 rounds to 86400000 ms and becomes day 1 at 0 ms.
    if (msOfDay >= MSecsPerDayInt) {  // rounded up to the next midnight
        msOfDay -= MSecsPerDayInt;
        ++dayNumber;
    }
    // Checked again because rounding up can push MaxDay one day past its bound.
    return dayNumber >= MinDay && dayNumber <= MaxDay;
}

// Guards both replacement clocks; while one of them is empty, the system clock is used.
std::mutex ClockMutex;
TNowFunction NowFunction;
TTickCountFunction TickCountFunction;

}  // namespace

bool IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int DaysInMonth(int year, int month)
{
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

bool TryEncodeDate(int year, int month, int day, TDateTime& value)
{
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
        return false;
    // Example: 1899-12-30 is day -25569 from 1970-01-01, so EpochShift makes it 0.
    value = static_cast<double>(DaysFromCivil(year, month, day) + EpochShift);
    return true;
}

bool TryEncodeTime(int hour, int minute, int second, int millisecond, TDateTime& value)
{
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 ||
        millisecond > 999)
        return false;
    // Example: 06:00:00.000 is 21600000 ms, a quarter of MSecsPerDay, so the result is 0.25.
    value = ((hour * 3600000.0) + (minute * 60000.0) + (second * 1000.0) + millisecond) / MSecsPerDay;
    return true;
}

bool TryEncodeDateTime(int year, int month, int day, int hour, int minute, int second, int millisecond,
                       TDateTime& value)
{
    TDateTime date = 0;
    TDateTime time = 0;
    if (!TryEncodeDate(year, month, day, date) || !TryEncodeTime(hour, minute, second, millisecond, time))
        return false;
    // A negative date gets the time subtracted so the fraction still counts forward: date -1 and
    // time 0.25 give -1.25, which is day -1 at 06:00.
    value = date >= 0 ? date + time : date - time;
    return true;
}

TDateTime EncodeDate(int year, int month, int day)
{
    TDateTime value = 0;
    if (!TryEncodeDate(year, month, day, value))
        throw EConvertError("Invalid argument to date encode");
    return value;
}

TDateTime EncodeTime(int hour, int minute, int second, int millisecond)
{
    TDateTime value = 0;
    if (!TryEncodeTime(hour, minute, second, millisecond, value))
        throw EConvertError("Invalid argument to time encode");
    return value;
}

TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int millisecond)
{
    const TDateTime date = EncodeDate(year, month, day);
    const TDateTime time = EncodeTime(hour, minute, second, millisecond);
    return date >= 0 ? date + time : date - time;
}

void DecodeDateTime(TDateTime value, int& year, int& month, int& day, int& hour, int& minute, int& second,
                    int& millisecond)
{
    long long dayNumber = 0;
    long long ms = 0;
    // Out-of-range or NaN values decode to all zeros instead of throwing.
    if (!SplitDateTime(value, dayNumber, ms)) {
        year = month = day = hour = minute = second = millisecond = 0;
        return;
    }
    // SplitDateTime's day number counts from 1899-12-30, but the civil routine counts from
    // 1970-01-01, so EpochShift is removed first.
    CivilFromDays(dayNumber - EpochShift, year, month, day);
    hour = static_cast<int>(ms / 3600000);
    minute = static_cast<int>(ms / 60000 % 60);
    second = static_cast<int>(ms / 1000 % 60);
    millisecond = static_cast<int>(ms % 1000);
}

void DecodeDate(TDateTime value, int& year, int& month, int& day)
{
    int hour, minute, second, millisecond;
    DecodeDateTime(value, year, month, day, hour, minute, second, millisecond);
}

void DecodeTime(TDateTime value, int& hour, int& minute, int& second, int& millisecond)
{
    int year, month, day;
    DecodeDateTime(value, year, month, day, hour, minute, second, millisecond);
}

int DayOfWeek(TDateTime value)
{
    long long dayNumber = 0;
    long long ms = 0;
    if (!SplitDateTime(value, dayNumber, ms))
        return 0;
    // The +13 keeps the sum non-negative, since % of a negative day number can go as low as -6.
    // Example: day 0 gives 13%7 = 6, plus 1 is 7; day -1 gives 12%7 = 5, plus 1 is 6.
    return static_cast<int>(((dayNumber % 7) + 13) % 7) + 1;  // day 0 was a Saturday
}

// Truncation toward zero keeps the day of negative values: -1.25 gives -1.
TDateTime DateOf(TDateTime value) { return std::trunc(value); }

// Takes the absolute value, so -1.25 gives 0.25, the time after midnight.
TDateTime TimeOf(TDateTime value) { return std::fabs(value - std::trunc(value)); }

// ---------------------------------------------------------------------------------------------------------
// Clocks

namespace detail {

// Returns 0 when the local time can't be produced or encoded; for example, nanoseconds of a full
// second or more push the millisecond past 999.
TDateTime LocalDateTimeFromUnix(std::int64_t seconds, std::int64_t nanoseconds)
{
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    if (!localtime_r(&t, &local))
        return 0;
    TDateTime value = 0;
    // A leap second (tm_sec 60) is clamped to 59, which TryEncodeTime accepts. Nanoseconds are
    // truncated to whole milliseconds.
    if (!TryEncodeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                           std::min(local.tm_sec, 59), static_cast<int>(nanoseconds / 1000000), value))
        return 0;
    return value;
}

}  // namespace detail

TDateTime Now()
{
    {
        // The replacement runs while the lock is held, so SetNowFunction waits until a call in
        // progress returns.
        std::lock_guard lock(ClockMutex);
        if (NowFunction)
            return NowFunction();
    }
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return detail::LocalDateTimeFromUnix(now.tv_sec, now.tv_nsec);
}

// Date and Time each read the clock once per call.
TDateTime Date() { return DateOf(Now()); }

TDateTime Time() { return TimeOf(Now()); }

void SetNowFunction(TNowFunction function)
{
    std::lock_guard lock(ClockMutex);
    NowFunction = std::move(function);
}

std::uint32_t GetTickCount()
{
    {
        std::lock_guard lock(ClockMutex);
        if (TickCountFunction)
            return TickCountFunction();
    }
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    // The 32-bit cast makes the count wrap every 2^32 ms, about 49.7 days.
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

void SetTickCountFunction(TTickCountFunction function)
{
    std::lock_guard lock(ClockMutex);
    TickCountFunction = std::move(function);
}

// ---------------------------------------------------------------------------------------------------------
// FormatDateTime

namespace {

inline constexpr int MaxNesting = 3;  // "c" and "ddddd" expand settings that could name themselves

// Lowers ASCII only; every other byte passes through unchanged.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

// prefix must already be lower case, because only the text side is lowered. at must not exceed
// text.size(), or the unsigned subtraction wraps.
bool StartsWithNoCase(std::string_view text, std::size_t at, std::string_view prefix)
{
    if (text.size() - at < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (Lower(text[at + i]) != prefix[i])
            return false;
    }
    return true;
}

std::string TwoDigits(int value)
{
    std::string text = std::to_string(value);
    // Pads to two characters only; longer values are kept whole.
    return text.size() < 2 ? "0" + text : text;
}

std::string Digits(int value, std::size_t width)
{
    std::string text = std::to_string(value);
    if (text.size() < width)
        text.insert(0, width - text.size(), '0');
    return text;
}

// The decoded fields that every nested expansion shares. WeekDay is 1..7 and indexes the day-name
// tables; Midnight tells 'c' to leave out the time.
struct TDateParts {
    int Year, Month, Day, Hour, Minute, Second, MSec, WeekDay;
    bool Midnight;
};

// Whether an am/pm marker follows in the format, which makes hours 12-hour.
bool HasAmPmFrom(std::string_view format, std::size_t at)
{
    for (std::size_t i = at; i < format.size(); ++i) {
        const char c = format[i];
        // Quoted text is skipped, so a quoted "am/pm" does not switch hours to 12-hour. An
        // unclosed quote ends the search with no marker found.
        if (c == '"' || c == '\'') {
            const std::size_t close = format.find(c, i + 1);
            if (close == std::string_view::npos)
                return false;
            i = close;
        } else if (StartsWithNoCase(format, i, "am/pm") || StartsWithNoCase(format, i, "a/p") ||
                   StartsWithNoCase(format, i, "ampm")) {
            return true;
        }
    }
    return false;
}

// Walks the format one run of the same letter at a time, ignoring case, and appends the expansion
// of each run. lastLetter remembers the previous letter token so that 'm' can follow 'h' as
// minutes.
void AppendFormatted(std::string& out, std::string_view format, const TDateParts& p, const TFormatSettings& s,
                     int depth)
{
    // Expansions deeper than MaxNesting append nothing, which ends a setting that names itself.
    if (depth > MaxNesting)
        return;
    char lastLetter = 0;
    std::size_t i = 0;
    while (i < format.size()) {
        const char c = format[i];
        const char token = Lower(c);
        std::size_t run = 1;
        // Runs ignore case: "Dd" is a run of 2.
        while (i + run < format.size() && Lower(format[i + run]) == token)
            ++run;
        const bool isLetter = token >= 'a' && token <= 'z';
        char thisLetter = token;
        switch (token) {
        // Text between matching quotes is copied without its quotes; an unclosed quote copies the
        // rest of the format.
        case '"':
        case '\'': {
            const std::size_t close = format.find(c, i + 1);
            const std::size_t end = close == std::string_view::npos ? format.size() : close;
            out.append(format.substr(i + 1, end - i - 1));
            i = close == std::string_view::npos ? format.size() : close + 1;
            continue;
        }
        // run is forced to 1, so "cc" expands twice.
        case 'c':
            AppendFormatted(out, s.ShortDateFormat, p, s, depth + 1);
            if (!p.Midnight) {
                out += ' ';
                AppendFormatted(out, s.LongTimeFormat, p, s, depth + 1);
            }
            run = 1;
            break;
        // Example for day 5: d gives "5", dd "05", ddd and dddd give day names, ddddd the short
        // date, and six or more the long date.
        case 'd':
            if (run == 1)
                out += std::to_string(p.Day);
            else if (run == 2)
                out += TwoDigits(p.Day);
            else if (run == 3)
                out += s.ShortDayNames[static_cast<std::size_t>(p.WeekDay - 1)];
            else if (run == 4)
                out += s.LongDayNames[static_cast<std::size_t>(p.WeekDay - 1)];
            else if (run == 5)
                AppendFormatted(out, s.ShortDateFormat, p, s, depth + 1);
            else
                AppendFormatted(out, s.LongDateFormat, p, s, depth + 1);
            break;
        case 'm':
            // Applies only when the previous letter token was 'h' and the run is 1 or 2. Recording
            // 'n' afterwards makes a later "mm" in "hh:mm:mm" a month again.
            if (lastLetter == 'h' && run <= 2) {
                out += run == 1 ? std::to_string(p.Minute) : TwoDigits(p.Minute);
                thisLetter = 'n';
            } else if (run == 1) {
                out += std::to_string(p.Month);
            } else if (run == 2) {
                out += TwoDigits(p.Month);
            } else if (run == 3) {
                out += s.ShortMonthNames[static_cast<std::size_t>(p.Month - 1)];
            } else {
                out += s.LongMonthNames[static_cast<std::size_t>(p.Month - 1)];
            }
            break;
        // Runs of 1 or 2 give the last two digits, longer runs four digits: 2024 prints "24" or
        // "2024".
        case 'y': out += run <= 2 ? TwoDigits(p.Year % 100) : Digits(p.Year, 4); break;
        case 'h': {
            int hour = p.Hour;
            // Example: with a later am/pm, 00:30 prints 12 and 13:00 prints 1.
            if (HasAmPmFrom(format, i)) {
                hour %= 12;
                if (hour == 0)
                    hour = 12;
            }
            out += run == 1 ? std::to_string(hour) : TwoDigits(hour);
            break;
        }
        case 'n': out += run == 1 ? std::to_string(p.Minute) : TwoDigits(p.Minute); break;
        case 's': out += run == 1 ? std::to_string(p.Second) : TwoDigits(p.Second); break;
        // Example: 7 ms prints "7" for z or zz and "007" for zzz.
        case 'z': out += run < 3 ? std::to_string(p.MSec) : Digits(p.MSec, 3); break;
        case 't':
            // Capped at 2, so "ttt" consumes "tt" for the long time and the remaining 't' expands
            // the short time.
            if (run > 2)
                run = 2;
            AppendFormatted(out, run == 1 ? s.ShortTimeFormat : s.LongTimeFormat, p, s, depth + 1);
            break;
        case 'a': {
            const bool pm = p.Hour >= 12;
            // By default only the 'a' is consumed; each recognised marker then sets run to its own
            // length.
            run = 1;
            if (StartsWithNoCase(format, i, "am/pm")) {
                // The case of the output follows the first letter only: "Am/pm" prints "AM" or
                // "PM".
                const bool upper = c == 'A';
                out += pm ? (upper ? "PM" : "pm") : (upper ? "AM" : "am");
                run = 5;
            } else if (StartsWithNoCase(format, i, "a/p")) {
                const bool upper = c == 'A';
                out += pm ? (upper ? "P" : "p") : (upper ? "A" : "a");
                run = 3;
            } else if (StartsWithNoCase(format, i, "ampm")) {
                // Unlike the other two markers, ampm takes its text from the settings.
                out += pm ? s.TimePMString : s.TimeAMString;
                run = 4;
            } else {
                out += c;
            }
            break;
        }
        // Each '/' or ':' becomes the separator from the settings, one per character.
        case '/': out.append(run, s.DateSeparator); break;
        case ':': out.append(run, s.TimeSeparator); break;
        // Other characters, including unrecognised letters, are copied as they are.
        default: out.append(format.substr(i, run)); break;
        }
        // Only letters update lastLetter, so the ':' in "hh:mm" keeps 'h' as the previous letter.
        if (isLetter)
            lastLetter = thisLetter;
        i += run;
    }
}

}  // namespace

std::string FormatDateTime(std::string_view format, TDateTime value, const TFormatSettings& settings)
{
    TDateParts parts{};
    long long dayNumber = 0;
    long long ms = 0;
    // Out-of-range or NaN values format as an empty string.
    if (!SplitDateTime(value, dayNumber, ms))
        return {};
    DecodeDateTime(value, parts.Year, parts.Month, parts.Day, parts.Hour, parts.Minute, parts.Second, parts.MSec);
    parts.WeekDay = DayOfWeek(value);
    // Only an exact 0 counts; one millisecond past midnight gives false.
    parts.Midnight = ms == 0;
    std::string out;
    AppendFormatted(out, format, parts, settings, 0);
    return out;
}

std::string FormatDateTime(std::string_view format, TDateTime value)
{
    return FormatDateTime(format, value, FormatSettings());
}

// "ddddd" expands the ShortDateFormat from the settings.
std::string DateToStr(TDateTime value) { return FormatDateTime("ddddd", value); }

// "tt" expands the LongTimeFormat from the settings.
std::string TimeToStr(TDateTime value) { return FormatDateTime("tt", value); }

std::string DateTimeToStr(TDateTime value) { return FormatDateTime("c", value); }

// ---------------------------------------------------------------------------------------------------------
// Reading dates and times

namespace {

// A cursor over the text. Every read skips blanks first, so "1 / 2 / 2024" reads like "1/2/2024".
// A failed Char or Word leaves the position just past those blanks.
class TScanner {
public:
    explicit TScanner(std::string_view text) : FText(text) {}

    void SkipBlanks()
    {
        while (FPos < FText.size() && (FText[FPos] == ' ' || FText[FPos] == '\t'))
            ++FPos;
    }
    bool Number(int& value, int& digits)
    {
        SkipBlanks();
        value = 0;
        digits = 0;
        // At most nine digits are read, so value stays within int. Any further digits are left for
        // the next read, where they fail as a separator or as trailing text.
        while (FPos < FText.size() && FText[FPos] >= '0' && FText[FPos] <= '9' && digits < 9) {
            value = value * 10 + (FText[FPos++] - '0');
            ++digits;
        }
        return digits > 0;
    }
    bool Char(char c)
    {
        SkipBlanks();
        if (FPos < FText.size() && FText[FPos] == c) {
            ++FPos;
            return true;
        }
        return false;
    }
    bool Word(std::string_view word)
    {
        SkipBlanks();
        // An empty word never matches, so an empty AM or PM string in the settings is passed over.
        if (word.empty() || !StartsWithNoCase(FText, FPos, LowerCase(word)))
            return false;
        FPos += word.size();
        return true;
    }
    bool AtEnd()
    {
        SkipBlanks();
        return FPos == FText.size();
    }
    std::size_t GetPos() const { return FPos; }
    void SetPos(std::size_t pos) { FPos = pos; }

private:
    std::string_view FText;
    std::size_t FPos = 0;
};

// 'D', 'M' and 'Y' in the order the short date format names them.
std::string DateOrder(std::string_view format)
{
    std::string order;
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = Lower(format[i]);
        // Quoted text is skipped; an unclosed quote ends the scan.
        if (c == '"' || c == '\'') {
            const std::size_t close = format.find(format[i], i + 1);
            if (close == std::string_view::npos)
                break;
            i = close;
        } else if ((c == 'd' || c == 'm' || c == 'y') && order.find(static_cast<char>(c - 32)) == std::string::npos) {
            order += static_cast<char>(c - 32);
        }
    }
    // A format missing any of the three falls back to month, day, year.
    return order.size() == 3 ? order : "MDY";
}

bool ScanDate(TScanner& scan, const TFormatSettings& s, TDateTime& value)
{
    int n[3] = {};
    int digits[3] = {};
    int count = 0;
    if (!scan.Number(n[0], digits[0]))
        return false;
    count = 1;
    // Reads up to three numbers joined by DateSeparator. A separator with no number after it is
    // given back, so the caller sees it as trailing text.
    while (count < 3) {
        const std::size_t before = scan.GetPos();
        if (!scan.Char(s.DateSeparator))
            break;
        if (!scan.Number(n[count], digits[count])) {
            scan.SetPos(before);
            break;
        }
        ++count;
    }
    // A single number is not a date; TryStrToDateTime then retries the text as a time.
    if (count < 2)
        return false;
    const std::string order = DateOrder(s.ShortDateFormat);
    int year = 0, month = 0, day = 0, yearDigits = 4;
    // With three numbers, the order decides which is which, and the year's digit count decides
    // whether it is windowed.
    if (count == 3) {
        for (int k = 0; k < 3; ++k) {
            if (order[static_cast<std::size_t>(k)] == 'Y') {
                year = n[k];
                yearDigits = digits[k];
            } else if (order[static_cast<std::size_t>(k)] == 'M') {
                month = n[k];
            } else {
                day = n[k];
            }
        }
    } else {
        // With two numbers, the year is the current one and yearDigits stays 4, so it is not
        // windowed.
        int currentMonth = 0, currentDay = 0;
        DecodeDate(Date(), year, currentMonth, currentDay);
        // Two numbers are month and day in the order the format gives them.
        const bool monthFirst = order.find('M') < order.find('D');
        month = monthFirst ? n[0] : n[1];
        day = monthFirst ? n[1] : n[0];
    }
    if (yearDigits <= 2) {
        // Two-digit years fall in the 100 years starting 50 years before now.
        int currentYear = 0, currentMonth = 0, currentDay = 0;
        DecodeDate(Date(), currentYear, currentMonth, currentDay);
        // Example: in 2024 the window starts at 1974, so 24 becomes 2024 and 80 becomes 1980.
        const int century = currentYear - 50;
        year += century / 100 * 100;
        if (year < century)
            year += 100;
    }
    // Range checks, including the day of the month, are left to TryEncodeDate.
    return TryEncodeDate(year, month, day, value);
}

bool ScanTime(TScanner& scan, const TFormatSettings& s, TDateTime& value)
{
    int hour = 0, minute = 0, second = 0, msec = 0, digits = 0;
    if (!scan.Number(hour, digits))
        return false;
    // Hour and minute are required. Seconds are optional, and so are milliseconds after
    // DecimalSeparator.
    if (!scan.Char(s.TimeSeparator) || !scan.Number(minute, digits))
        return false;
    if (scan.Char(s.TimeSeparator)) {
        if (!scan.Number(second, digits))
            return false;
        if (scan.Char(s.DecimalSeparator)) {
            if (!scan.Number(msec, digits) || digits > 3)
                return false;
            // Scales the fraction by its digit count: ".5" is 500 ms and ".05" is 50 ms.
            for (; digits < 3; ++digits)
                msec *= 10;
        }
    }
    int half = -1;  // 0 am, 1 pm
    // The strings from the settings are tried before the literal AM and PM; neither comparison
    // cares about case.
    if (scan.Word(s.TimeAMString) || scan.Word("AM"))
        half = 0;
    else if (scan.Word(s.TimePMString) || scan.Word("PM"))
        half = 1;
    if (half >= 0) {
        if (hour < 1 || hour > 12)
            return false;
        // Example: 12 AM becomes 0, 12 PM becomes 12, and 1 PM becomes 13.
        hour = hour % 12 + half * 12;
    }
    return TryEncodeTime(hour, minute, second, msec, value);
}

}  // namespace

bool TryStrToDate(std::string_view text, TDateTime& value, const TFormatSettings& settings)
{
    TScanner scan(text);
    TDateTime date = 0;
    // Trailing text after the date fails the read; value is written only on success.
    if (!ScanDate(scan, settings, date) || !scan.AtEnd())
        return false;
    value = date;
    return true;
}

bool TryStrToDate(std::string_view text, TDateTime& value) { return TryStrToDate(text, value, FormatSettings()); }

TDateTime StrToDate(std::string_view text, const TFormatSettings& settings)
{
    return detail::ConvertOrRaise<TDateTime>(text, "date",
                                             [&](TDateTime& value) { return TryStrToDate(text, value, settings); });
}

TDateTime StrToDate(std::string_view text) { return StrToDate(text, FormatSettings()); }

bool TryStrToDateTime(std::string_view text, TDateTime& value, const TFormatSettings& settings)
{
    TScanner scan(text);
    TDateTime date = 0;
    TDateTime time = 0;
    if (ScanDate(scan, settings, date)) {
        // A date may stand alone or be followed by a time that runs to the end of the text. If
        // that time fails, the text is not retried as a time alone.
        if (!scan.AtEnd() && (!ScanTime(scan, settings, time) || !scan.AtEnd()))
            return false;
        // Combined as in TryEncodeDateTime, subtracting the time from negative dates.
        value = date >= 0 ? date + time : date - time;
        return true;
    }
    // No date could be read, so the text is read again from the start as a time alone. Example:
    // with '/' as DateSeparator, "12:30" fails as a date and succeeds here.
    scan.SetPos(0);
    if (!ScanTime(scan, settings, time) || !scan.AtEnd())
        return false;
    value = time;
    return true;
}

bool TryStrToDateTime(std::string_view text, TDateTime& value)
{
    return TryStrToDateTime(text, value, FormatSettings());
}

TDateTime StrToDateTime(std::string_view text, const TFormatSettings& settings)
{
    return detail::ConvertOrRaise<TDateTime>(text, "date and time",
                                             [&](TDateTime& value) { return TryStrToDateTime(text, value, settings); });
}

TDateTime StrToDateTime(std::string_view text) { return StrToDateTime(text, FormatSettings()); }

}  // namespace ovrel::toolkit
