/*
 * Implements string lists: TStrings builds name/value lookup, text and file input/output, Move,
 * Exchange, bulk adds and update nesting on Get, GetCount, Insert, Delete, GetObject and
 * PutObject, which TStringList supplies from a vector of string/object items. Every edit of
 * TStringList's items is wrapped in Changing and Changed, which fire OnChanging and OnChange only
 * while no update is open. The outermost BeginUpdate and its EndUpdate instead fire one OnChanging
 * and one OnChange through SetUpdateState. While Sorted is set the vector is kept in
 * CompareStrings order, so Add finds its place by binary search and positional Insert and Put are
 * refused.
 */
#include "toolkit/Lists.h"

#include "toolkit/Base_p.h"
#include "toolkit/Streams.h"
#include "toolkit/SysUtils.h"

#include <algorithm>
#include <numeric>

namespace ovrel::toolkit {

// ---------------------------------------------------------------------------------------------------------
// TStrings

TStrings::~TStrings() = default;

// Formats the message with the index filled into its %d and always throws EListError.
void TStrings::Error(std::string_view format, int index) { throw EListError(Format(format, {index})); }

// Replaces the text by deleting the line and reinserting at the same index, carrying the old
// object over so only the string changes.
void TStrings::Put(int index, const std::string& text)
{
    TObject* object = GetObject(index);
    Delete(index);
    InsertObject(index, text, object);
}

// The base stores no objects: GetObject always returns null and PutObject drops what it is given.
TObject* TStrings::GetObject(int /*index*/) const { return nullptr; }

void TStrings::PutObject(int /*index*/, TObject* /*object*/) {}

// Appends through Insert at the current count, so the returned index is the count before the add.
int TStrings::Add(const std::string& text)
{
    const int index = GetCount();
    Insert(index, text);
    return index;
}

int TStrings::AddObject(const std::string& text, TObject* object)
{
    const int index = Add(text);
    PutObject(index, object);
    return index;
}

// Inserts the text and then attaches the object; in the base the object is lost because PutObject
// does nothing.
void TStrings::InsertObject(int index, const std::string& text, TObject* object)
{
    Insert(index, text);
    PutObject(index, object);
}

// newIndex counts positions after the line has been removed: moving 0 to 2 in [a, b, c] deletes a
// to leave [b, c], then inserts at 2, giving [b, c, a]. Text and object are read before Delete so
// both survive.
void TStrings::Move(int curIndex, int newIndex)
{
    if (curIndex == newIndex)
        return;
    const TUpdateScope update(*this);
    const std::string text = Get(curIndex);
    TObject* object = GetObject(curIndex);
    Delete(curIndex);
    InsertObject(newIndex, text, object);
}

// Text and object of index1 are saved first, because index1 is overwritten with index2's values
// before index2 receives the saved ones.
void TStrings::Exchange(int index1, int index2)
{
    const TUpdateScope update(*this);
    const std::string text = Get(index1);
    TObject* object = GetObject(index1);
    Put(index1, Get(index2));
    PutObject(index1, GetObject(index2));
    Put(index2, text);
    PutObject(index2, object);
}

// Ignores ASCII letter case; IndexOf and IndexOfName go through this virtual, so a descendant's
// override changes how they match.
int TStrings::CompareStrings(std::string_view a, std::string_view b) const { return CompareText(a, b); }

// Linear scan that returns the first match, or -1 when nothing matches or the list is empty.
int TStrings::IndexOf(std::string_view text) const
{
    for (int i = 0; i < GetCount(); ++i) {
        if (CompareStrings(Get(i), text) == 0)
            return i;
    }
    return -1;
}

int TStrings::IndexOfObject(const TObject* object) const
{
    for (int i = 0; i < GetCount(); ++i) {
        if (GetObject(i) == object)
            return i;
    }
    return -1;
}

// Only lines that contain the separator can match, and only the part before its first occurrence
// is compared with name, so a line without a separator is never found by name.
int TStrings::IndexOfName(std::string_view name) const
{
    for (int i = 0; i < GetCount(); ++i) {
        const std::string line = Get(i);
        const std::size_t separator = line.find(NameValueSeparator);
        if (separator != std::string::npos && CompareStrings(std::string_view(line).substr(0, separator), name) == 0)
            return i;
    }
    return -1;
}

std::string TStrings::GetName(int index) const
{
    const std::string line = Get(index);
    const std::size_t separator = line.find(NameValueSeparator);
    return separator == std::string::npos ? std::string() : line.substr(0, separator);
}

// Returns everything after the first separator, so later separators stay in the value; a line
// without one gives an empty string, the same as an empty value.
std::string TStrings::GetValueFromIndex(int index) const
{
    const std::string line = Get(index);
    const std::size_t separator = line.find(NameValueSeparator);
    return separator == std::string::npos ? std::string() : line.substr(separator + 1);
}

std::string TStrings::GetValue(std::string_view name) const
{
    const int index = IndexOfName(name);
    return index < 0 ? std::string() : GetValueFromIndex(index);
}

// An empty value deletes the first line with that name if there is one and never adds a line.
// Otherwise name, separator and value replace that line, or are appended when the name is new.
void TStrings::SetValue(std::string_view name, std::string_view value)
{
    const int index = IndexOfName(name);
    if (value.empty()) {
        if (index >= 0)
            Delete(index);
        return;
    }
    std::string line(name);
    line += NameValueSeparator;
    line.append(value);
    if (index < 0)
        Add(line);
    else
        Put(index, line);
}

// Every line gets a trailing newline, the last one included: an empty list gives an empty string
// and the single line "a" gives "a\n".
std::string TStrings::GetText() const
{
    std::string text;
    for (int i = 0; i < GetCount(); ++i) {
        text += Get(i);
        text += '\n';
    }
    return text;
}

// Clears and then adds each line that detail::ForEachLine yields, all inside a TUpdateScope.
void TStrings::SetText(std::string_view text)
{
    const TUpdateScope update(*this);
    Clear();
    detail::ForEachLine(text, [this](std::string_view line) { Add(std::string(line)); });
}

// Returns early on self-assignment, because Clear would otherwise empty the source before it is
// copied.
void TStrings::Assign(const TStrings& source)
{
    if (&source == this)
        return;
    const TUpdateScope update(*this);
    Clear();
    AddStrings(source);
}

void TStrings::AddStrings(const TStrings& source)
{
    // Copied first, so adding a list to itself doubles it once.
    std::vector<std::pair<std::string, TObject*>> lines;
    for (int i = 0; i < source.GetCount(); ++i)
        lines.emplace_back(source.Get(i), source.GetObject(i));
    const TUpdateScope update(*this);
    for (const auto& [text, object] : lines)
        AddObject(text, object);
}

// FUpdateCount nests: only the outermost BeginUpdate (count 0 to 1) and the matching EndUpdate (1
// to 0) call SetUpdateState. An EndUpdate with no open update is ignored.
void TStrings::BeginUpdate()
{
    if (FUpdateCount++ == 0)
        SetUpdateState(true);
}

void TStrings::EndUpdate()
{
    if (FUpdateCount > 0 && --FUpdateCount == 0)
        SetUpdateState(false);
}

void TStrings::SetUpdateState(bool /*updating*/) {}

// Reads the whole file and passes the bytes through detail::TextBytesToUtf8 before splitting, so a
// byte order mark and non-UTF-8 lines are dealt with there.
void TStrings::LoadFromFile(const std::string& fileName)
{
    const std::vector<std::uint8_t> bytes = ReadFileBytes(fileName);
    SetText(detail::TextBytesToUtf8(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
}

// Writes GetText as its UTF-8 bytes, with no byte order mark added, through WriteFileAtomically.
void TStrings::SaveToFile(const std::string& fileName) const
{
    const std::string text = GetText();
    WriteFileAtomically(fileName, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// Reads from the current position to the end of the stream; the 0x7FFFFFFF cap exists because
// ReadBuffer takes a 32-bit count. When nothing is left to read, the list ends up empty.
void TStrings::LoadFromStream(TStream& stream)
{
    const std::int64_t size = stream.GetSize() - stream.GetPosition();
    std::string bytes;
    if (size > 0) {
        if (size > 0x7FFFFFFF)
            throw EOutOfMemory("Out of memory");
        bytes.resize(static_cast<std::size_t>(size));
        stream.ReadBuffer(bytes.data(), static_cast<std::int32_t>(size));
    }
    SetText(detail::TextBytesToUtf8(bytes));
}

// Same 32-bit cap as loading, because WriteBuffer takes a 32-bit count.
void TStrings::SaveToStream(TStream& stream) const
{
    const std::string text = GetText();
    if (text.size() > 0x7FFFFFFF)
        throw EWriteError("Stream write error");
    stream.WriteBuffer(text.data(), static_cast<std::int32_t>(text.size()));
}

// ---------------------------------------------------------------------------------------------------------
// TStringList

namespace {

inline constexpr std::string_view IndexError = "List index out of bounds (%d)";

}  // namespace

TStringList::~TStringList() = default;

// Valid indices are 0 to GetCount() - 1, so any index fails on an empty list.
void TStringList::CheckIndex(int index) const
{
    if (index < 0 || index >= GetCount())
        Error(IndexError, index);
}

// Silent while an update is open, so a batched edit notifies once through SetUpdateState instead
// of once per step.
void TStringList::Changing()
{
    if (GetUpdateCount() == 0)
        OnChanging(this);
}

void TStringList::Changed()
{
    if (GetUpdateCount() == 0)
        OnChange(this);
}

// OnChanging is fired directly because Changing would see the count of 1 and stay silent. At the
// end the count is already 0, so Changed fires OnChange.
void TStringList::SetUpdateState(bool updating)
{
    // Called with the update count already 1 (begin) or 0 (end).
    if (updating)
        OnChanging(this);
    else
        Changed();
}

// FCaseSensitive picks CompareStr, which compares raw bytes, or CompareText, which ignores ASCII
// letter case.
int TStringList::CompareStrings(std::string_view a, std::string_view b) const
{
    return FCaseSensitive ? CompareStr(a, b) : CompareText(a, b);
}

std::string TStringList::Get(int index) const
{
    CheckIndex(index);
    return FItems[static_cast<std::size_t>(index)].FString;
}

// Refused on a sorted list, because new text could break the order that Find relies on; the item's
// object is left in place.
void TStringList::Put(int index, const std::string& text)
{
    if (FSorted)
        throw EListError("Operation not allowed on sorted list");
    CheckIndex(index);
    Changing();
    FItems[static_cast<std::size_t>(index)].FString = text;
    Changed();
}

TObject* TStringList::GetObject(int index) const
{
    CheckIndex(index);
    return FItems[static_cast<std::size_t>(index)].FObject;
}

void TStringList::PutObject(int index, TObject* object)
{
    CheckIndex(index);
    Changing();
    FItems[static_cast<std::size_t>(index)].FObject = object;
    Changed();
}

// Shared by AddObject and InsertObject, which have already checked or found the index; it only
// wraps the vector insert in Changing and Changed.
void TStringList::InsertItem(int index, const std::string& text, TObject* object)
{
    Changing();
    FItems.insert(FItems.begin() + index, TStringItem{text, object});
    Changed();
}

int TStringList::Add(const std::string& text) { return AddObject(text, nullptr); }

// Unsorted lists append at GetCount(), and sorted lists take Find's index, which on a miss is the
// insertion point; a hit is settled by FDuplicates. Example: in sorted [a, b, b, c], adding b with
// dupAccept gets 1 from Find, the loop moves past both b's to 3, and the new b lands at index 3.
int TStringList::AddObject(const std::string& text, TObject* object)
{
    int index = GetCount();
    if (FSorted && Find(text, index)) {
        switch (FDuplicates) {
        case dupIgnore: return index;
        case dupError: throw EListError("String list does not allow duplicates");
        case dupAccept:
            // After the equal run, so equal strings keep the order they came in.
            while (index < GetCount() && CompareStrings(FItems[static_cast<std::size_t>(index)].FString, text) == 0)
                ++index;
            break;
        }
    }
    InsertItem(index, text, object);
    return index;
}

void TStringList::Insert(int index, const std::string& text) { InsertObject(index, text, nullptr); }

// Positional insert is refused on a sorted list; an index equal to GetCount() appends.
void TStringList::InsertObject(int index, const std::string& text, TObject* object)
{
    if (FSorted)
        throw EListError("Operation not allowed on sorted list");
    if (index < 0 || index > GetCount())
        Error(IndexError, index);
    InsertItem(index, text, object);
}

void TStringList::Delete(int index)
{
    CheckIndex(index);
    Changing();
    FItems.erase(FItems.begin() + index);
    Changed();
}

// An empty list returns at once, so no events fire.
void TStringList::Clear()
{
    if (FItems.empty())
        return;
    Changing();
    FItems.clear();
    Changed();
}

// Swaps whole items, text and object together, inside one Changing/Changed pair.
void TStringList::Exchange(int index1, int index2)
{
    CheckIndex(index1);
    CheckIndex(index2);
    Changing();
    std::swap(FItems[static_cast<std::size_t>(index1)], FItems[static_cast<std::size_t>(index2)]);
    Changed();
}

// Sorted lists use Find's binary search; unsorted ones use the base linear scan.
int TStringList::IndexOf(std::string_view text) const
{
    int index = -1;
    if (FSorted)
        return Find(text, index) ? index : -1;
    return TStrings::IndexOf(text);
}

// Unsorted lists get a linear scan for the first match, with index set to GetCount() on a miss.
// The sorted branch relies on the items being in CompareStrings order, which is why
// SetCaseSensitive sorts again.
bool TStringList::Find(std::string_view text, int& index) const
{
    if (!FSorted) {
        for (int i = 0; i < GetCount(); ++i) {
            if (CompareStrings(FItems[static_cast<std::size_t>(i)].FString, text) == 0) {
                index = i;
                return true;
            }
        }
        index = GetCount();
        return false;
    }
    // The first of an equal run, or where the text would go.
    const auto found =
        std::lower_bound(FItems.begin(), FItems.end(), text, [this](const TStringItem& item, std::string_view value) {
            return CompareStrings(item.FString, value) < 0;
        });
    index = static_cast<int>(found - FItems.begin());
    return found != FItems.end() && CompareStrings(found->FString, text) == 0;
}

void TStringList::SetText(std::string_view text) { TStrings::SetText(text); }

void TStringList::Assign(const TStrings& source) { TStrings::Assign(source); }

// Stable, so items that compare equal keep their relative order; Changing fires before the sort
// and Changed after the sorted copy is swapped in.
void TStringList::StableSort(const std::function<bool(const TStringItem&, const TStringItem&)>& less)
{
    Changing();
    std::vector<TStringItem> sorted = FItems;  // a throwing comparison leaves the list as it was
    std::stable_sort(sorted.begin(), sorted.end(), less);
    FItems.swap(sorted);
    Changed();
}

// Sorts by CompareStrings whether or not FSorted is set; SetSorted and SetCaseSensitive rely on
// this.
void TStringList::Sort()
{
    StableSort([this](const TStringItem& a, const TStringItem& b) { return CompareStrings(a.FString, b.FString) < 0; });
}

// Does nothing on a sorted list, whose order is fixed by CompareStrings, or on fewer than two
// items. compare(list, a, b) returns a negative number when item a should come first.
void TStringList::CustomSort(const TStringListSortCompare& compare)
{
    if (FSorted || GetCount() < 2)
        return;
    // The comparison names positions in the list, so the list stays put while an order of indices is sorted.
    std::vector<int> order(static_cast<std::size_t>(GetCount()));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [this, &compare](int a, int b) { return compare(*this, a, b) < 0; });
    Changing();
    std::vector<TStringItem> sorted;
    sorted.reserve(FItems.size());
    for (const int index : order)
        sorted.push_back(FItems[static_cast<std::size_t>(index)]);
    FItems.swap(sorted);
    Changed();
}

// Switching sorting on sorts before the flag is set; switching it off keeps the current order and
// fires no events.
void TStringList::SetSorted(bool value)
{
    if (FSorted == value)
        return;
    if (value)
        Sort();
    FSorted = value;
}

// The flag changes first, so the sort uses the new comparison and binary search in Find stays
// consistent with it.
void TStringList::SetCaseSensitive(bool value)
{
    if (FCaseSensitive == value)
        return;
    FCaseSensitive = value;
    if (FSorted)
        Sort();
}

}  // namespace ovrel::toolkit
