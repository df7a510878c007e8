#pragma once
// The metadata of one image as a flat list of property items, in the shape the image layer hands them out.

#include "platform/imaging/Image.h"
#include "toolkit/System.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ovrel::core {

/// One metadata entry. `value` points at `length` bytes owned by the list that handed the record out; it
/// stays valid until that item is changed or the list is cleared or destroyed.
struct TPropertyItem {
    std::uint32_t id = 0;
    std::uint32_t length = 0;
    std::uint16_t type = 0;
    const std::uint8_t* value = nullptr;

    [[nodiscard]] std::span<const std::uint8_t> Bytes() const noexcept { return {value, length}; }
};

/// The property items of one image: filled from an image, edited by id, written back into an image.
class TVekImageMetadata : public toolkit::TObject {
public:
    TVekImageMetadata();
    ~TVekImageMetadata() override;

    [[nodiscard]] int Count() const noexcept { return static_cast<int>(FItems.size()); }
    /// Raises EListError when index is out of range. An item loaded without its value gets it from the file
    /// first (see LoadDeferredValues); EReadError when the file no longer has it.
    [[nodiscard]] const TPropertyItem& GetItem(int index) const;
    /// The id of the item at index, which needs no value; raises EListError when index is out of range.
    [[nodiscard]] std::uint32_t GetId(int index) const;
    /// The last index holding that id, or -1.
    [[nodiscard]] int IndexOf(std::uint32_t id) const noexcept;
    /// The item of IndexOf(id), or null; an item without its value gets it as GetItem does.
    [[nodiscard]] const TPropertyItem* Find(std::uint32_t id) const;
    [[nodiscard]] bool Has(std::uint32_t id) const noexcept { return IndexOf(id) >= 0; }

    /// Replaces the item of that id in place, or appends a new one.
    void SetItem(std::uint32_t id, std::uint16_t type, std::span<const std::uint8_t> bytes);
    void SetItem(std::uint32_t id, std::uint16_t type, std::uint32_t length, const void* bytes);
    /// An ASCII item: the text followed by one zero byte, the length counting it.
    void SetString(std::uint32_t id, std::string_view text);
    /// Appends an item without looking for one of that id: the list may hold duplicates, as a file's does.
    void Append(std::uint32_t id, std::uint16_t type, std::span<const std::uint8_t> bytes);
    /// Exchanges the items of the two lists; records handed out stay valid and go with their items (the
    /// blocks of a list read from an image carry their shared allocation with them).
    void Swap(TVekImageMetadata& other) noexcept;

    /// Replaces the list by the image's items in the image's order, duplicates included. Items the image lists
    /// without their values (opened with a value limit) keep id, type and length; their values are read from
    /// the image's file when first asked for.
    void LoadFromImage(const imaging::Image& image);
    /// Whether some items still lack their values.
    [[nodiscard]] bool HasDeferredValues() const noexcept { return FDeferred != nullptr; }
    /// Gives the items without values the values of the same items of full, the same file opened whole. False,
    /// and nothing changed, when full is another version of the file (its size or time differ, or its items).
    bool LoadDeferredValues(const imaging::Image& full) const;
    /// As above, opening the file itself; true when no value was missing.
    bool LoadDeferredValues() const;
    /// Sets every item on the image in list order and returns the ids of those the image refused (a type it
    /// does not know, a length that is no whole number of elements), in list order: a save must not go on
    /// without them. Raises EOutOfMemory when an item could not be set for want of memory, and EReadError when
    /// values that were left in the file cannot be had from it any more.
    [[nodiscard]] std::vector<std::uint32_t> ApplyTo(imaging::Image& bitmap) const;
    void Clear() noexcept;

private:
    // A block holds an item's record followed by its value bytes. The items read from an image share one
    // allocation, freed with the last of its blocks; an item set later has an allocation of its own.
    struct TBlockDeleter {
        void operator()(TPropertyItem* record) const noexcept;
    };
    using TBlock = std::unique_ptr<TPropertyItem, TBlockDeleter>;
    [[nodiscard]] static TBlock NewBlock(std::uint32_t id, std::uint16_t type, std::span<const std::uint8_t> bytes);
    [[nodiscard]] int IndexOfScanned(std::uint32_t id) const noexcept;
    // The index as a position in the list; EListError when it is out of range.
    [[nodiscard]] std::size_t Checked(int index) const;
    // The record at index, its value read from the file first when it was left there.
    [[nodiscard]] const TPropertyItem& WithValue(std::size_t index) const;

    // Where the values left unread are: the file as it was when the list was loaded. Their records have no
    // value pointer, and each keeps the index its item had in the file's listing (nothing removes items).
    struct TDeferredSource {
        std::string FileName;
        imaging::FileStamp Stamp;
    };

    // One block per item, so a record handed out survives changes to other items. Mutable: a value left in the
    // file is filled in by the first reader that asks for it.
    mutable std::vector<TBlock> FItems;
    mutable std::unique_ptr<TDeferredSource> FDeferred;
    // The ids of FItems side by side, so a lookup (sorting does many) scans one array instead of every block.
    std::vector<std::uint32_t> FIds;
    // The last lookup: showing a property asks for its item twice, whether it is there and then its value.
    mutable std::uint32_t FLastId = 0;
    mutable int FLastIndex = NoLastLookup;
    static constexpr int NoLastLookup = -2;
};

/// Sets the published, writable string property of that name (ASCII case ignored) of a component to value.
/// Nothing happens, and nothing is raised, for a null component, an object that publishes no properties, or
/// a name that is unknown, read-only or not a string.
void SetStringProperty(toolkit::TObject* component, std::string_view propName, std::string_view value);

}  // namespace ovrel::core
