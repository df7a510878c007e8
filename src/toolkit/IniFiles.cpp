/*
 * Holds INI text in memory as sections of key=value lines. The base class builds integer, boolean
 * and float reads and writes, and the section and key existence tests, on the virtual string and
 * section readers. The in-memory class parses text into a preamble and a list of sections. Each
 * line keeps its raw text, so GetText writes back lines the program did not touch exactly as they
 * were read. A name index is built lazily to find the sections matching a name, and it is marked
 * stale whenever a section is added or removed. The immediate-write class calls UpdateFile after
 * each write, erase or delete.
 */
#include "toolkit/IniFiles.h"

#include "toolkit/Base_p.h"
#include "toolkit/Lists.h"
#include "toolkit/Streams.h"
#include "toolkit/SysUtils.h"

#include <algorithm>

namespace ovrel::toolkit {

// ---------------------------------------------------------------------------------------------------------
// TCustomIniFile

TCustomIniFile::TCustomIniFile(std::string fileName) : FFileName(std::move(fileName)) {}

TCustomIniFile::~TCustomIniFile() = default;

int TCustomIniFile::ReadInteger(std::string_view section, std::string_view key, int def) const
{
    // The empty default means a missing key and a non-number both reach StrToIntDef as text it
    // cannot use, so both give def.
    return StrToIntDef(ReadString(section, key, ""), def);
}

void TCustomIniFile::WriteInteger(std::string_view section, std::string_view key, int value)
{
    WriteString(section, key, IntToStr(value));
}

bool TCustomIniFile::ReadBool(std::string_view section, std::string_view key, bool def) const
{
    // The default goes in as 1 or 0, so a missing key yields def. Any non-zero integer counts as
    // true, so a stored "2" or "-1" reads as true.
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void TCustomIniFile::WriteBool(std::string_view section, std::string_view key, bool value)
{
    WriteString(section, key, value ? "1" : "0");
}

double TCustomIniFile::ReadFloat(std::string_view section, std::string_view key, double def) const
{
    // As in ReadInteger, a missing key arrives as empty text and falls to def.
    return StrToFloatDef(ReadString(section, key, ""), def);
}

void TCustomIniFile::WriteFloat(std::string_view section, std::string_view key, double value)
{
    WriteString(section, key, FloatToStr(value));
}

bool TCustomIniFile::SectionExists(std::string_view section) const
{
    TStringList keys;
    // Existence is judged by key lines only, so a section with a header but only comments or
    // blanks reads as absent.
    ReadSection(section, keys);
    return keys.GetCount() > 0;
}

bool TCustomIniFile::ValueExists(std::string_view section, std::string_view key) const
{
    TStringList keys;
    ReadSection(section, keys);
    // The match follows TStringList::IndexOf; TMemIniFile overrides this with a direct search.
    return keys.IndexOf(key) >= 0;
}

// ---------------------------------------------------------------------------------------------------------
// TMemIniFile

namespace {

// The key of a section name in the index: names match without regard to ASCII case.
std::string IndexKey(std::string_view name)
{
    // Only a-z change, so non-ASCII UTF-8 bytes pass through and names differing only in accented
    // case stay distinct.
    std::string key(name);
    for (char& c : key)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return key;
}

// Line breaks in a name or value would split the line when written back; they become blanks.
std::string SingleLine(std::string_view text)
{
    std::string result(text);
    std::replace_if(
        result.begin(), result.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    // A trailing line break becomes a blank and is trimmed away, so "Key\n" is stored as "Key".
    return Trim(result);
}

}  // namespace

TMemIniFile::TMemIniFile(std::string fileName) : TCustomIniFile(std::move(fileName)) { Load(); }

TMemIniFile::~TMemIniFile() = default;

void TMemIniFile::Load()
{
    // Clearing first means a reload never mixes old and new content; an empty name leaves the file
    // empty and nothing is read.
    Clear();
    if (GetFileName().empty())
        return;
    try {
        const std::vector<std::uint8_t> bytes = ReadFileBytes(GetFileName());
        SetText(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    } catch (const EStreamError&) {
        // Only EStreamError is caught here; any other exception propagates to the caller.
        Clear();  // a missing or unreadable file reads as empty
    }
}

void TMemIniFile::Clear()
{
    FPreamble.clear();
    FSections.clear();
    // All sections are gone, so the stored index positions no longer apply.
    SectionsChanged();
}

const std::vector<std::size_t>& TMemIniFile::SectionsNamed(std::string_view section) const
{
    // The map is rebuilt in one pass only when stale. SectionsChanged marks it stale whenever
    // sections are added or removed, because the stored positions would shift.
    if (!FIndexed) {
        FIndex.clear();
        for (std::size_t i = 0; i < FSections.size(); ++i)
            FIndex[IndexKey(FSections[i].Name)].push_back(i);
        FIndexed = true;
    }
    // A miss returns a reference to this static empty vector. A rebuild clears the map, so callers
    // must not keep the returned reference across a change to the sections.
    static const std::vector<std::size_t> none;
    const auto found = FIndex.find(IndexKey(section));
    return found == FIndex.end() ? none : found->second;
}

void TMemIniFile::SetText(std::string_view text)
{
    Clear();
    // The text is converted before parsing, so keys, values and raw lines are all held as UTF-8.
    const std::string utf8 = detail::TextBytesToUtf8(text);
    detail::ForEachLine(utf8, [this](std::string_view raw) {
        const std::string line = Trim(raw);
        // A trimmed line in brackets starts a section. "  [ Main ]  " names "Main", while Header
        // keeps the raw line.
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            FSections.push_back(
                TSection{Trim(std::string_view(line).substr(1, line.size() - 2)), std::string(raw), {}});
            SectionsChanged();
            return;
        }
        // Every other line is kept with its raw text. Key stays empty unless the line parses as
        // key=value, which is how comments and blanks are told apart later.
        TLine entry{std::string(raw), {}, {}};
        const std::size_t equals = line.find('=');
        // A key line is not a ";" comment and has "=" after at least one character, so "=x" and ";
        // a=b" stay text only. Only the first "=" splits, so "a = b = c" gives key "a" and value
        // "b = c".
        if (!line.empty() && line[0] != ';' && equals != std::string::npos && equals > 0) {
            entry.Key = Trim(std::string_view(line).substr(0, equals));
            entry.Value = Trim(std::string_view(line).substr(equals + 1));
        }
        (FSections.empty() ? FPreamble : FSections.back().Lines).push_back(std::move(entry));
    });
}

std::string TMemIniFile::GetText() const
{
    // Every line, header and preamble entry is rejoined with "\n", the last one included.
    std::string text;
    for (const TLine& line : FPreamble)
        text += line.Text + '\n';
    for (const TSection& section : FSections) {
        text += section.Header + '\n';
        for (const TLine& line : section.Lines)
            text += line.Text + '\n';
    }
    return text;
}

void TMemIniFile::SetStrings(const TStrings& lines) { SetText(lines.GetText()); }

void TMemIniFile::GetStrings(TStrings& lines) const { lines.SetText(GetText()); }

TMemIniFile::TLine* TMemIniFile::FindKey(std::string_view section, std::string_view key)
{
    // Sections sharing the name are searched in file order and the first key match wins. Lines
    // with an empty Key are skipped, so an empty key never matches a comment or blank line.
    for (const std::size_t index : SectionsNamed(section)) {
        for (TLine& line : FSections[index].Lines) {
            if (!line.Key.empty() && SameText(line.Key, key))
                return &line;
        }
    }
    return nullptr;
}

const TMemIniFile::TLine* TMemIniFile::FindKey(std::string_view section, std::string_view key) const
{
    // The const overload reuses the mutable search and changes nothing through the result.
    return const_cast<TMemIniFile*>(this)->FindKey(section, key);
}

std::string TMemIniFile::ReadString(std::string_view section, std::string_view key, std::string_view def) const
{
    const TLine* line = FindKey(section, key);
    return line ? line->Value : std::string(def);
}

bool TMemIniFile::ValueExists(std::string_view section, std::string_view key) const
{
    return FindKey(section, key) != nullptr;
}

void TMemIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value)
{
    // Names and value are flattened to one trimmed line before the lookup, so writing key " Port "
    // finds and updates "Port".
    const std::string sectionName = SingleLine(section);
    const std::string keyName = SingleLine(key);
    const std::string text = SingleLine(value);
    if (TLine* line = FindKey(sectionName, keyName)) {
        line->Value = text;
        // The line text is rebuilt without the original spacing, so "Port = 80" becomes "Port=81".
        line->Text = line->Key + "=" + text;  // the key keeps the spelling the file gave it
        return;
    }
    // Reached only when no section of that name has the key.
    const std::vector<std::size_t>& named = SectionsNamed(sectionName);
    if (named.empty()) {
        // A blank line between sections, as a person would write it.
        std::vector<TLine>& last = FSections.empty() ? FPreamble : FSections.back().Lines;
        // No blank is added when the file is empty or already ends in a blank line.
        if (!last.empty() && !Trim(last.back().Text).empty())
            last.push_back(TLine{});
        FSections.push_back(TSection{sectionName, "[" + sectionName + "]", {}});
        FSections.back().Lines.push_back(TLine{keyName + "=" + text, keyName, text});
        // The new section shifts no positions but is not yet in the index, so the index must be
        // marked stale.
        SectionsChanged();
        return;
    }
    // After the section's last non-blank line, so a blank line before the next section stays there.
    std::vector<TLine>& lines = FSections[named.front()].Lines;
    // The key goes into the first section of the name. The walk back skips trailing blanks: lines
    // a=1, b=2, "", "" give an insert at position 2, before the blanks.
    auto at = lines.end();
    while (at != lines.begin() && Trim((at - 1)->Text).empty())
        --at;
    // Only a section's lines change here, so the section index stays valid.
    lines.insert(at, TLine{keyName + "=" + text, keyName, text});
}

void TMemIniFile::ReadSections(TStrings& sections) const
{
    const TUpdateScope update(sections);
    sections.Clear();
    for (std::size_t i = 0; i < FSections.size(); ++i) {
        // Each section's name maps at least to its own index, so front() exists. A later duplicate
        // such as a second [Main] is listed once, under the first.
        if (SectionsNamed(FSections[i].Name).front() == i)  // the first of its name
            sections.Add(FSections[i].Name);
    }
}

template <class F> void TMemIniFile::ForEachKeyLine(std::string_view section, F&& visit) const
{
    for (const std::size_t index : SectionsNamed(section)) {
        for (const TLine& line : FSections[index].Lines) {
            if (!line.Key.empty())
                visit(line);
        }
    }
}

void TMemIniFile::ReadSection(std::string_view section, TStrings& keys) const
{
    const TUpdateScope update(keys);
    keys.Clear();
    // Duplicates within a section or across same-named sections are all listed, so two "x=" lines
    // give "x" twice.
    ForEachKeyLine(section, [&](const TLine& line) { keys.Add(line.Key); });
}

void TMemIniFile::ReadSectionValues(std::string_view section, TStrings& values) const
{
    const TUpdateScope update(values);
    values.Clear();
    // The stored trimmed values are used, so a file line "a = b" is listed as "a=b".
    ForEachKeyLine(section, [&](const TLine& line) { values.Add(line.Key + "=" + line.Value); });
}

void TMemIniFile::EraseSection(std::string_view section)
{
    // Every section matching by SameText is removed, not only the first, and the positions of
    // later sections shift.
    std::erase_if(FSections, [&](const TSection& s) { return SameText(s.Name, section); });
    SectionsChanged();
}

void TMemIniFile::DeleteKey(std::string_view section, std::string_view key)
{
    // Only lines are removed, so section positions and the index stay valid.
    for (const std::size_t index : SectionsNamed(section))
        std::erase_if(FSections[index].Lines,
                      [&](const TLine& line) { return !line.Key.empty() && SameText(line.Key, key); });
}

void TMemIniFile::UpdateFile()
{
    if (GetFileName().empty())
        return;
    const std::string text = GetText();
    // The whole text is rewritten on each call, whatever changed.
    WriteFileAtomically(GetFileName(), std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// ---------------------------------------------------------------------------------------------------------
// TIniFile

TIniFile::TIniFile(std::string fileName) : TMemIniFile(std::move(fileName)) {}

TIniFile::~TIniFile() = default;

void TIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value)
{
    // Each call rewrites the whole file. A TMemIniFile with one UpdateFile at the end writes a
    // batch of changes only once.
    TMemIniFile::WriteString(section, key, value);
    UpdateFile();
}

void TIniFile::EraseSection(std::string_view section)
{
    TMemIniFile::EraseSection(section);
    UpdateFile();
}

void TIniFile::DeleteKey(std::string_view section, std::string_view key)
{
    TMemIniFile::DeleteKey(section, key);
    UpdateFile();
}

}  // namespace ovrel::toolkit
