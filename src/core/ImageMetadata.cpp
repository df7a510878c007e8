#include "core/ImageMetadata.h"

#include "toolkit/Classes.h"
#include "toolkit/SysUtils.h"

#include <algorithm>
#include <new>

namespace ovrel::core {

using namespace ovrel::toolkit;

namespace {

// The start of an allocation shared by the blocks of one image: how many of them are still alive.
struct TSharedBlocks {
    std::size_t Alive = 0;
};

// In front of every record: the shared allocation it lies in, or null when the block has one of its own.
struct TBlockHeader {
    TSharedBlocks* Shared = nullptr;
};

// Header, record and value bytes, rounded up so that the next block's header is aligned.
constexpr std::size_t BlockSize(std::size_t valueSize) noexcept
{
    constexpr std::size_t Align = alignof(TPropertyItem);
    return (sizeof(TBlockHeader) + sizeof(TPropertyItem) + valueSize + Align - 1) / Align * Align;
}

static_assert(sizeof(TSharedBlocks) % alignof(TPropertyItem) == 0 &&
              sizeof(TBlockHeader) % alignof(TPropertyItem) == 0);

void* Allocate(std::size_t size)
{
    try {
        return ::operator new(size);
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory("Out of memory");
    }
}

// Places a header, a record and the value bytes at raw, which has BlockSize(bytes.size()) bytes.
TPropertyItem* PlaceBlock(void* raw, TSharedBlocks* shared, std::uint32_t id, std::uint16_t type,
                          std::span<const std::uint8_t> bytes) noexcept
{
    auto* header = new (raw) TBlockHeader{shared};
    auto* value = reinterpret_cast<std::uint8_t*>(header + 1) + sizeof(TPropertyItem);
    std::copy(bytes.begin(), bytes.end(), value);
    return new (header + 1) TPropertyItem{id, static_cast<std::uint32_t>(bytes.size()), type, value};
}

// Values left in a file that no longer holds them.
[[noreturn]] void RaiseChanged(const std::string& fileName)
{
    throw EReadError("The file \"" + ToDisplayText(fileName) + "\" changed since it was read");
}

}  // namespace

void TVekImageMetadata::TBlockDeleter::operator()(TPropertyItem* record) const noexcept
{
    TBlockHeader* header = reinterpret_cast<TBlockHeader*>(record) - 1;
    TSharedBlocks* shared = header->Shared;
    if (!shared)
        ::operator delete(header);
    else if (--shared->Alive == 0)
        ::operator delete(shared);
}

TVekImageMetadata::TBlock TVekImageMetadata::NewBlock(std::uint32_t id, std::uint16_t type,
                                                      std::span<const std::uint8_t> bytes)
{
    return TBlock(PlaceBlock(Allocate(BlockSize(bytes.size())), nullptr, id, type, bytes));
}

TVekImageMetadata::TVekImageMetadata() = default;
TVekImageMetadata::~TVekImageMetadata() = default;

std::size_t TVekImageMetadata::Checked(int index) const
{
    if (index < 0 || index >= Count())
        throw EListError(Format("List index out of bounds (%d)", {index}));
    return static_cast<std::size_t>(index);
}

const TPropertyItem& TVekImageMetadata::GetItem(int index) const { return WithValue(Checked(index)); }

std::uint32_t TVekImageMetadata::GetId(int index) const { return FIds[Checked(index)]; }

const TPropertyItem& TVekImageMetadata::WithValue(std::size_t index) const
{
    const TPropertyItem& item = *FItems[index];
    if (item.value == nullptr && !LoadDeferredValues())
        RaiseChanged(FDeferred->FileName);
    return *FItems[index];
}

int TVekImageMetadata::IndexOf(std::uint32_t id) const noexcept
{
    if (FLastIndex != NoLastLookup && FLastId == id)
        return FLastIndex;
    FLastId = id;
    FLastIndex = IndexOfScanned(id);
    return FLastIndex;
}

int TVekImageMetadata::IndexOfScanned(std::uint32_t id) const noexcept
{
    // From the end, eight ids at a time: the compiler compares a group side by side, and most lookups of a
    // list's texts miss. The last item of an id is the item of that id.
    const std::uint32_t* ids = FIds.data();
    std::size_t end = FIds.size();
    for (; end >= 8; end -= 8) {
        bool any = false;
        for (std::size_t k = end - 8; k < end; ++k)
            any |= ids[k] == id;
        if (any)
            break;
    }
    for (std::size_t i = end; i-- > 0;)
        if (ids[i] == id)
            return static_cast<int>(i);
    return -1;
}

const TPropertyItem* TVekImageMetadata::Find(std::uint32_t id) const
{
    const int index = IndexOf(id);
    return index < 0 ? nullptr : &WithValue(static_cast<std::size_t>(index));
}

void TVekImageMetadata::SetItem(std::uint32_t id, std::uint16_t type, std::span<const std::uint8_t> bytes)
{
    const int index = IndexOf(id);
    if (index < 0) {
        Append(id, type, bytes);
        return;
    }
    // The new block is filled before the old one goes: the bytes may be this item's own value.
    FItems[static_cast<std::size_t>(index)] = NewBlock(id, type, bytes);
}

void TVekImageMetadata::SetItem(std::uint32_t id, std::uint16_t type, std::uint32_t length, const void* bytes)
{
    SetItem(id, type, std::span<const std::uint8_t>(static_cast<const std::uint8_t*>(bytes), bytes ? length : 0));
}

void TVekImageMetadata::SetString(std::uint32_t id, std::string_view text)
{
    std::vector<std::uint8_t> bytes(text.begin(), text.end());
    bytes.push_back(0);
    SetItem(id, imaging::PropertyTagTypeASCII, bytes);
}

void TVekImageMetadata::Append(std::uint32_t id, std::uint16_t type, std::span<const std::uint8_t> bytes)
{
    TBlock block = NewBlock(id, type, bytes);
    FLastIndex = NoLastLookup;
    try {
        FIds.push_back(id);
        try {
            FItems.push_back(std::move(block));
        } catch (...) {
            FIds.pop_back();
            throw;
        }
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory("Out of memory");
    }
}

void TVekImageMetadata::LoadFromImage(const imaging::Image& image)
{
    Clear();
    if (image.GetPropertyCount() == 0)
        return;
    const auto& items = image.GetAllPropertyItems();
    FItems.reserve(items.size());
    FIds.reserve(items.size());
    // One allocation for all items: a folder of images lists thousands of them.
    std::size_t size = sizeof(TSharedBlocks);
    for (const imaging::PropertyItem& item : items)
        size += BlockSize(item.Value.size());
    auto* shared = new (Allocate(size)) TSharedBlocks{items.size()};
    auto* at = reinterpret_cast<std::uint8_t*>(shared + 1);
    const auto& deferred = image.GetDeferredValues();
    auto next = deferred.begin();
    for (const imaging::PropertyItem& item : items) {
        TPropertyItem* record = PlaceBlock(at, shared, item.Id, item.Type, item.Value);
        if (next != deferred.end() && next->Index == FItems.size()) {
            // Listed without its value: the record says how long it is and has no bytes yet.
            record->length = next->Length;
            record->value = nullptr;
            ++next;
        }
        FItems.emplace_back(record);  // reserved: cannot throw
        FIds.push_back(item.Id);
        at += BlockSize(item.Value.size());
    }
    if (!deferred.empty())
        FDeferred = std::make_unique<TDeferredSource>(TDeferredSource{image.GetFileName(), image.GetSourceStamp()});
}

bool TVekImageMetadata::LoadDeferredValues(const imaging::Image& full) const
{
    if (!FDeferred)
        return true;
    const auto& items = full.GetAllPropertyItems();
    const bool sameFile = full.GetLastStatus() == imaging::Status::Ok && full.GetDeferredValues().empty() &&
                          full.GetSourceStamp() == FDeferred->Stamp;
    // All or nothing: every value is found before any record changes.
    std::vector<std::pair<std::size_t, TBlock>> filled;
    for (std::size_t i = 0; i < FItems.size(); ++i) {
        const TPropertyItem& record = *FItems[i];
        if (record.value != nullptr)
            continue;
        if (!sameFile || i >= items.size() || items[i].Id != record.id || items[i].Type != record.type ||
            items[i].Value.size() != record.length)
            return false;
        filled.emplace_back(i, NewBlock(record.id, record.type, items[i].Value));
    }
    for (auto& [index, block] : filled)
        FItems[index] = std::move(block);
    FDeferred.reset();
    return true;
}

bool TVekImageMetadata::LoadDeferredValues() const
{
    if (!FDeferred)
        return true;
    const auto full = imaging::Image::FromFile(FDeferred->FileName);
    return full && LoadDeferredValues(*full);
}

std::vector<std::uint32_t> TVekImageMetadata::ApplyTo(imaging::Image& bitmap) const
{
    if (!LoadDeferredValues())
        RaiseChanged(FDeferred->FileName);
    std::vector<std::uint32_t> refused;
    for (const auto& block : FItems) {
        imaging::PropertyItem item;
        item.Id = block->id;
        item.Type = block->type;
        const std::span<const std::uint8_t> value = block->Bytes();
        try {
            item.Value.assign(value.begin(), value.end());
        } catch (const std::bad_alloc&) {
            throw EOutOfMemory("Out of memory");
        }
        const imaging::Status status = bitmap.SetPropertyItem(item);
        if (status == imaging::Status::OutOfMemory)
            throw EOutOfMemory("Out of memory");
        if (status != imaging::Status::Ok) {
            try {
                refused.push_back(item.Id);
            } catch (const std::bad_alloc&) {
                throw EOutOfMemory("Out of memory");
            }
        }
    }
    return refused;
}

void TVekImageMetadata::Swap(TVekImageMetadata& other) noexcept
{
    FItems.swap(other.FItems);
    FIds.swap(other.FIds);
    FDeferred.swap(other.FDeferred);
    FLastIndex = other.FLastIndex = NoLastLookup;
}

void TVekImageMetadata::Clear() noexcept
{
    FItems.clear();
    FIds.clear();
    FDeferred.reset();
    FLastIndex = NoLastLookup;
}

void SetStringProperty(TObject* component, std::string_view propName, std::string_view value)
{
    auto* persistent = dynamic_cast<TPersistent*>(component);
    const TPropInfo* info = GetPropInfo(persistent, propName);
    if (info != nullptr && info->Kind == TTypeKind::tkString && info->IsWritable())
        SetStrProp(*persistent, propName, std::string(value));
}

}  // namespace ovrel::core
