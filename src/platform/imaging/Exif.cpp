// The TIFF directory structure of Exif blocks and TIFF files: reading it into property items and writing
// the items back while everything that did not change keeps its offset.

#include "platform/imaging/ByteReader.h"
#include "platform/imaging/Structure_p.h"

#include <algorithm>
#include <array>
#include <bit>
#include <span>
#include <unordered_map>
#include <utility>

namespace ovrel::imaging::detail {

namespace {

// The first IFD's entries that locate the thumbnail's JPEG data. ReadEntry keeps them out of the
// listed items.
constexpr std::uint16_t TagJpegOffset = 0x0201;
constexpr std::uint16_t TagJpegLength = 0x0202;
// Entries whose values point at image data. AddDataRanges guards those bytes from the clearing in
// Emit.
constexpr std::uint16_t TagStripOffsets = 0x0111;
constexpr std::uint16_t TagStripByteCounts = 0x0117;
constexpr std::uint16_t TagTileOffsets = 0x0144;
constexpr std::uint16_t TagTileByteCounts = 0x0145;

// First-IFD tags and the ids the thumbnail items are listed under.
constexpr std::pair<std::uint16_t, std::uint16_t> ThumbnailIds[] = {
    {0x0100, 0x5020}, {0x0101, 0x5021}, {0x0102, 0x5022}, {0x0103, 0x5023}, {0x0106, 0x5024}, {0x010E, 0x5025},
    {0x010F, 0x5026}, {0x0110, 0x5027}, {0x0111, 0x5028}, {0x0112, 0x5029}, {0x0115, 0x502A}, {0x0116, 0x502B},
    {0x0117, 0x502C}, {0x011A, 0x502D}, {0x011B, 0x502E}, {0x011C, 0x502F}, {0x0128, 0x5030}, {0x012D, 0x5031},
    {0x0131, 0x5032}, {0x0132, 0x5033}, {0x013B, 0x5034}, {0x013E, 0x5035}, {0x013F, 0x5036}, {0x0211, 0x5037},
    {0x0212, 0x5038}, {0x0213, 0x5039}, {0x0214, 0x503A}, {0x8298, 0x503B},
};

// Linear search of ThumbnailIds. A first-IFD tag with no id is kept only as an unlisted entry.
std::optional<std::uint16_t> ThumbnailIdOfTag(std::uint16_t tag)
{
    for (auto [t, id] : ThumbnailIds)
        if (t == tag)
            return id;
    return std::nullopt;
}

// The reverse lookup, used by DefaultPlace to put a new thumbnail item back under its first-IFD
// tag.
std::optional<std::uint16_t> TagOfThumbnailId(std::uint32_t id)
{
    for (auto [t, i] : ThumbnailIds)
        if (i == id)
            return t;
    return std::nullopt;
}

// Rationals swap per 32-bit half, everything else per element.
std::uint32_t SwapUnit(std::uint16_t type)
{
    // Example: an unsigned rational of 8 bytes swaps as two 4-byte halves, so numerator and
    // denominator keep their positions. Unknown types give 0.
    return type == PropertyTagTypeRational || type == PropertyTagTypeSRational ? 4 : ElementSize(type);
}

// Between file order and machine order; the same operation both ways.
std::vector<std::uint8_t> Reorder(std::span<const std::uint8_t> bytes, std::uint16_t type, bool bigEndian)
{
    std::vector<std::uint8_t> v(bytes.begin(), bytes.end());
    const std::uint32_t unit = SwapUnit(type);
    // Swaps only when the file's order differs from the machine's. Single-byte types never swap.
    // Example: a big-endian short stored as 01 02 becomes 02 01 on a little-endian machine.
    if (unit > 1 && bigEndian != (std::endian::native == std::endian::big))
        for (std::size_t at = 0; at + unit <= v.size(); at += unit)
            std::reverse(v.begin() + static_cast<std::ptrdiff_t>(at),
                         v.begin() + static_cast<std::ptrdiff_t>(at + unit));
    return v;
}

PropertyItem LongItem(std::uint32_t id, std::uint32_t value)
{
    // Items hold values in machine order, as Reorder produces when reading.
    PropertyItem item{id, PropertyTagTypeLong, std::vector<std::uint8_t>(4)};
    for (int i = 0; i < 4; ++i) {
        // Byte i in memory: on a little-endian machine byte 0 takes the lowest 8 bits, on a
        // big-endian one the highest.
        const int shift = std::endian::native == std::endian::big ? 24 - 8 * i : 8 * i;
        item.Value[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> shift);
    }
    return item;
}

// Entries of a camera's Exif block, all directories together.
constexpr std::size_t TypicalEntries = 64;

// Reserves room for more elements, at least doubling what is there.
template <class T> void Grow(std::vector<T>& v, std::size_t more)
{
    // Example: size 60, capacity 80 and 30 more leave too little room, so capacity becomes max(90,
    // 160) = 160. Doubling keeps the cost of repeated calls, one per directory, amortised.
    if (v.capacity() - v.size() < more)
        v.reserve(std::max(v.size() + more, 2 * v.capacity()));
}

// Reads IFD0, then the Exif, GPS and interoperability directories it points to, and in Exif-block
// mode the first IFD with its thumbnail. Results go into ParsedStructure: listed items, and
// entries kept in step with them. Also recorded are unlisted entries, values left unread under the
// limit, and derived thumbnail items.
class StructureReader {
public:
    StructureReader(std::span<const std::uint8_t> bytes, StructureMode mode, ParsedStructure& out,
                    const ValueLimit* limit)
        : FReader(bytes), FMode(mode), FOut(out), FLimit(limit)
    {}

    bool Read()
    {
        // "II" marks a little-endian structure and "MM" a big-endian one. Anything else is not a
        // TIFF structure.
        const auto order = FReader.Bytes(0, 2);
        if (!order)
            return false;
        if ((*order)[0] == 'I' && (*order)[1] == 'I')
            FOut.BigEndian = false;
        else if ((*order)[0] == 'M' && (*order)[1] == 'M')
            FOut.BigEndian = true;
        else
            return false;
        FReader.SetBigEndian(FOut.BigEndian);
        // Room for a camera's entries, and for the thumbnail's and the file's own items after them.
        FOut.Items.reserve(TypicalEntries + 16);
        FOut.Entries.reserve(TypicalEntries);
        // Read in the order just set: the number 42 at offset 2 and the first directory's offset
        // at 4.
        const auto magic = FReader.U16(2);
        const auto ifd0 = FReader.U32(4);
        if (!magic || *magic != 42 || !ifd0)
            return false;
        // Only a bad IFD0 fails the parse. A damaged subdirectory is skipped, leaving the entries
        // read so far.
        if (!ReadIfd(IfdKind::Ifd0, *ifd0))
            return false;
        // The Exif directory is read before the interoperability one, because its entries are
        // where FInterop is found.
        if (FExif)
            ReadIfd(IfdKind::Exif, *FExif);
        if (FGps)
            ReadIfd(IfdKind::Gps, *FGps);
        if (FInterop)
            ReadIfd(IfdKind::Interop, *FInterop);
        const auto next = FOut.Ifds[static_cast<int>(IfdKind::Ifd0)].Next;
        // In Exif-block mode the next directory holds the thumbnail. In a TIFF file it would be a
        // further page, which is not read.
        if (FMode == StructureMode::ExifBlock && next != 0 && ReadIfd(IfdKind::First, next))
            ReadThumbnail();
        return true;
    }

private:
    bool ReadIfd(IfdKind kind, std::uint32_t offset)
    {
        // A directory already read (or overlapping the header) is a loop or damage: not read again.
        const auto visited = std::span(FVisited).first(FVisitedCount);
        // Offsets below 8 overlap the header. The visited array has one slot per directory kind,
        // so a full array also ends the walk.
        if (offset < 8 || FVisitedCount == FVisited.size() ||
            std::find(visited.begin(), visited.end(), offset) != visited.end())
            return false;
        FVisited[FVisitedCount++] = offset;
        const auto count = FReader.U16(offset);
        // Has checks that the entries and the next-directory offset all lie in the data. Example:
        // 10 entries need 2 + 120 + 4 = 126 bytes. A count of zero is rejected.
        if (!count || *count > MaxEntriesPerDirectory || !FReader.Has(offset, 2 + 12 * std::size_t{*count} + 4))
            return false;
        ParsedIfd& ifd = FOut.Ifds[static_cast<int>(kind)];
        ifd.Present = true;
        ifd.Offset = offset;
        ifd.EntryCount = *count;
        // The dereference is covered by the Has check above.
        ifd.Next = *FReader.U32(offset + 2 + 12 * std::size_t{*count});
        // Room for this directory's entries at once; a block's directories together hold a few dozen.
        Grow(FOut.Items, *count);
        Grow(FOut.Entries, *count);
        // Entries follow the count at a 12-byte stride.
        for (std::uint32_t i = 0; i < *count; ++i)
            ReadEntry(kind, offset + 2 + 12 * i);
        return true;
    }

    // Each 12-byte entry holds tag, type, count, and either the value itself or its offset. An
    // entry dropped here appears in neither Items nor Entries.
    void ReadEntry(IfdKind kind, std::uint32_t at)
    {
        ParsedEntry e;
        e.Ifd = kind;
        // All reads within the 12 bytes were bounds-checked with the directory.
        e.Tag = *FReader.U16(at);
        e.Type = *FReader.U16(at + 2);
        e.Count = *FReader.U32(at + 4);
        const std::uint32_t unit = ElementSize(e.Type);
        // Bounding count by size / unit keeps count * unit from wrapping. Example: 0x40000000
        // longs in a 1000-byte block exceed 250 and are skipped.
        if (unit == 0 || e.Count > FReader.Size() / unit)  // an unknown type, or more than the block holds
            return;
        e.ValueSize = e.Count * unit;
        // Values of up to 4 bytes sit in the entry's own last field, at at + 8.
        e.Inline = e.ValueSize <= 4;
        e.ValueOffset = e.Inline ? at + 8 : *FReader.U32(at + 8);
        // A value that does not lie wholly inside the data is dropped with its entry.
        const auto value = FReader.Bytes(e.ValueOffset, e.ValueSize);
        if (!value)
            return;

        // Type 13 is the IFD type, accepted for pointers alongside plain longs.
        const bool pointerType = e.Type == PropertyTagTypeLong || e.Type == 13;
        // Only a single long or IFD value counts as a pointer. Since each pointer field is
        // assigned on every match, the last such entry in its directory decides.
        const auto pointer = [&]() -> std::optional<std::uint32_t> {
            if (!pointerType || e.Count != 1)
                return std::nullopt;
            return FReader.U32(e.ValueOffset);
        };
        std::uint32_t id = e.Tag;
        if (kind == IfdKind::First) {
            // The thumbnail's offset and length are remembered for ReadThumbnail. They are kept as
            // unlisted entries so the writer can carry them over.
            if (e.Tag == TagJpegOffset || e.Tag == TagJpegLength) {
                // Accepted as a single short, long or IFD value. Any other form is kept as
                // unlisted but not used as a location.
                if (e.Count == 1 && (pointerType || e.Type == PropertyTagTypeShort))
                    (e.Tag == TagJpegOffset ? FThumbOffset : FThumbLength) =
                        e.Type == PropertyTagTypeShort ? *FReader.U16(e.ValueOffset) : *FReader.U32(e.ValueOffset);
                FOut.Unlisted.push_back(e);
                return;
            }
            const auto mapped = ThumbnailIdOfTag(e.Tag);
            if (!mapped) {
                FOut.Unlisted.push_back(e);  // no id to list it under
                return;
            }
            // Example: tag 0x0100 in the first IFD is listed as id 0x5020.
            id = *mapped;
        } else if (kind == IfdKind::Ifd0 && e.Tag == PropertyTagExifIFD) {
            FExif = pointer();
        } else if (kind == IfdKind::Ifd0 && e.Tag == PropertyTagGpsIFD) {
            FGps = pointer();
        } else if (kind == IfdKind::Exif && e.Tag == PropertyTagInteropIFD) {
            FInterop = pointer();
        }
        // A deferred value keeps its place in the items with an empty value. Its index and size
        // are recorded so the caller can read it later.
        if (Defers(id, e.ValueSize)) {
            FOut.Deferred.push_back({static_cast<std::uint32_t>(FOut.Items.size()), e.ValueSize});
            FOut.Items.push_back(PropertyItem{id, e.Type, {}});
        } else {
            FOut.Items.push_back(PropertyItem{id, e.Type, Reorder(*value, e.Type, FOut.BigEndian)});
        }
        // Pushed in step with Items, so index j of one matches index j of the other.
        // CollectEntries relies on that to map old items to old entries.
        FOut.Entries.push_back(e);
    }

    // Whether the limit leaves this value unread.
    [[nodiscard]] bool Defers(std::uint32_t id, std::uint32_t size) const noexcept
    {
        // Needed has to be sorted, since binary_search requires it. A null limit reads every
        // value.
        return FLimit && size > FLimit->Largest &&
               !std::binary_search(FLimit->Needed.begin(), FLimit->Needed.end(), id);
    }

    void ReadThumbnail()
    {
        // The thumbnail needs both an offset and a nonzero length.
        if (!FThumbOffset || !FThumbLength || *FThumbLength == 0)
            return;
        // Bytes that do not lie wholly inside the data leave no thumbnail items at all.
        const auto data = FReader.Bytes(*FThumbOffset, *FThumbLength);
        if (!data)
            return;
        FOut.ThumbnailOffset = *FThumbOffset;
        FOut.ThumbnailLength = *FThumbLength;
        auto& items = FOut.ThumbnailItems;
        items.push_back(LongItem(PropertyTagThumbnailFormat, 1));  // JPEG
        JpegHeader header;
        // Width and height come only from a header that has a frame. Without one, the size-derived
        // items are left out.
        const bool parsed = ParseJpegHeader(*data, header) && header.HasFrame;
        if (parsed) {
            items.push_back(LongItem(PropertyTagThumbnailWidth, header.Width));
            items.push_back(LongItem(PropertyTagThumbnailHeight, header.Height));
        }
        items.push_back(LongItem(0x5015, 24));  // colour depth of the decoded thumbnail
        items.push_back(LongItem(0x5016, 1));  // planes
        if (parsed) {
            // Rows of 24-bit pixels padded to 4 bytes. Example: width 160 gives (3840 + 31) / 32 *
            // 4 = 480 bytes per row, and times height 120 gives 57600.
            const std::uint64_t raw = ((std::uint64_t{header.Width} * 24 + 31) / 32) * 4 * header.Height;
            // Clamped so very large thumbnails still fit a long.
            const auto clamped = static_cast<std::uint32_t>(std::min<std::uint64_t>(raw, 0xFFFFFFFFu));
            items.push_back(LongItem(0x5017, clamped));  // raw bytes
            items.push_back(LongItem(0x5018, clamped));  // size
        }
        items.push_back(LongItem(0x5019, *FThumbLength));  // compressed size
        if (Defers(PropertyTagThumbnailData, *FThumbLength)) {
            // The index counts Items first, because ReadExifBlock appends the thumbnail items
            // right after them.
            FOut.Deferred.push_back({static_cast<std::uint32_t>(FOut.Items.size() + items.size()), *FThumbLength});
            items.push_back(PropertyItem{PropertyTagThumbnailData, PropertyTagTypeByte, {}});
        } else {
            items.push_back(PropertyItem{PropertyTagThumbnailData, PropertyTagTypeByte,
                                         std::vector<std::uint8_t>(data->begin(), data->end())});
        }
    }

    ByteReader FReader;
    StructureMode FMode;
    ParsedStructure& FOut;
    const ValueLimit* FLimit;  // borrowed; null reads every value
    std::array<std::uint32_t, IfdKindCount> FVisited{};  // each kind of directory is read once at most
    std::size_t FVisitedCount = 0;
    // Filled in while entries are read. Read uses the pointers and ReadThumbnail the offset and
    // length.
    std::optional<std::uint32_t> FExif, FGps, FInterop, FThumbOffset, FThumbLength;
};

// Where an item that the old structure did not have goes.
bool DefaultPlace(const PropertyItem& item, StructureMode mode, IfdKind& ifd, std::uint16_t& tag)
{
    // The tag is the id's low 16 bits unless a thumbnail mapping replaces it. A false result drops
    // the item.
    const std::uint32_t id = item.Id;
    tag = static_cast<std::uint16_t>(id);
    // Thumbnail ids go to the first IFD only in an Exif block and only when they map back to a
    // tag.
    if (id >= 0x5000 && id <= 0x50FF) {
        const auto t = TagOfThumbnailId(id);
        if (mode != StructureMode::ExifBlock || !t)
            return false;
        ifd = IfdKind::First;
        tag = *t;
        return true;
    }
    // Checked before the GPS range, because ids 1 and 2 exist in both. Example: id 1 with 4 bytes
    // goes to Interop; id 1 with 2 bytes goes to GPS.
    if (IsInteropItem(id, item.Length()))
        ifd = IfdKind::Interop;
    else if (id <= 0x001F)
        ifd = IfdKind::Gps;
    else if (id >= 0x1000 && id <= 0x1002)
        ifd = IfdKind::Interop;
    else if (id == 0x829A || id == 0x829D || (id >= 0x8822 && id <= 0x8835) ||
             (id >= 0x9000 && id <= 0xAFFF && !(id >= 0x9C9B && id <= 0x9C9F)))
        ifd = IfdKind::Exif;
    else
        ifd = IfdKind::Ifd0;
    return true;
}

// Entries copied from the old structure as they are: the image data's own layout.
bool KeepsVerbatim(StructureMode mode, IfdKind ifd, std::uint16_t tag)
{
    // In a TIFF file the image's layout tags in IFD0 are copied as they are. In an Exif block only
    // the thumbnail's strip offsets and counts are.
    if (mode == StructureMode::TiffFile)
        return ifd == IfdKind::Ifd0 && IsTiffStructureTag(tag);
    return ifd == IfdKind::First && (tag == TagStripOffsets || tag == TagStripByteCounts);
}

// Items of one key stand for one entry: the id, told apart for the ids GPS and interoperability share.
std::uint64_t EntryKey(const PropertyItem& item)
{
    // The id fills the low 32 bits and the interoperability flag sits at bit 32. Example: id 1 of
    // 4 bytes and id 1 of 2 bytes get different keys.
    return std::uint64_t{item.Id} | std::uint64_t{IsInteropItem(item.Id, item.Length())} << 32;
}

// Entries with a role other than Plain get their value from the layout in Emit, not from an item.
enum class EntryRole { Plain, ExifPointer, GpsPointer, InteropPointer, ThumbnailOffset, ThumbnailLength };

struct Range {
    std::size_t At;
    std::size_t Size;
};

struct OutEntry {
    std::uint16_t Tag = 0;
    std::uint16_t Type = 0;
    std::uint32_t Count = 0;
    std::vector<std::uint8_t> Value;  // file order
    int Old = -1;  // the parsed entry it came from
    EntryRole Role = EntryRole::Plain;
    std::uint32_t At = 0;  // where an out-of-line value was placed
    std::optional<Range> OldValue = std::nullopt;  // where the value of an unlisted entry was
};

// Builds the new structure in order: parse the old one, collect entries, add pointers, sort and
// pin, lay out, then emit. Each step fills fields that later ones read. One writer serves one
// Write call, since Layout and Emit depend on fields that earlier calls would leave filled.
class StructureWriter {
public:
    StructureWriter(std::span<const std::uint8_t> old, StructureMode mode, std::vector<std::uint8_t>& out)
        : FOld(old), FMode(mode), FOut(out)
    {}

    Status Write(const std::vector<PropertyItem>& items)
    {
        // Empty old bytes build from scratch. An Exif block that cannot be parsed is also rebuilt,
        // but a TIFF file cannot be, since its image data would be lost.
        FHavePrev = !FOld.empty() && ParseStructure(FOld, FMode, FPrev);
        if (!FOld.empty() && !FHavePrev && FMode == StructureMode::TiffFile)
            return Status::GenericError;
        // Keeps the old structure's byte order, and uses little-endian for a new one.
        FBig = FHavePrev && FPrev.BigEndian;
        FollowMakerNoteOrder(items);
        CollectEntries(items);
        // An Exif block with no entries and no thumbnail is written as no block at all.
        if (FMode == StructureMode::ExifBlock &&
            std::all_of(std::begin(FDirs), std::end(FDirs), [](const auto& d) { return d.empty(); }) && !FThumb) {
            FOut.clear();
            return Status::Ok;
        }
        // Pointers are added after collection so each directory exists only when it has content.
        // The Interop pointer is added first, so interoperability entries alone still produce an
        // Exif directory.
        AddPointers();
        for (auto& d : FDirs)
            std::stable_sort(d.begin(), d.end(), [](const OutEntry& a, const OutEntry& b) { return a.Tag < b.Tag; });
        // Runs after the sort because FPinned points into the Exif vector. Nothing reorders the
        // vectors after this.
        PinMakerNote();
        // Layout fails only when an offset would not fit 32 bits.
        if (!Layout())
            return Status::ValueOverflow;
        if (FPin && FMode == StructureMode::ExifBlock && FOut.size() > MaxJpegExifBlock) {
            // Around the pinned note the rest does not fit in a JPEG segment: the note goes where there is room.
            FPin.reset();
            FPinned = nullptr;
            FGaps.clear();
            FDead.clear();
            if (!Layout())
                return Status::ValueOverflow;
        }
        Emit();
        return Status::Ok;
    }

private:
    // The directory vector for one kind, indexed as the enum counts.
    std::vector<OutEntry>& Dir(IfdKind kind) { return FDirs[static_cast<int>(kind)]; }

    // The value bytes of the old structure's maker note, when it had one out of line.
    std::optional<std::span<const std::uint8_t>> OldMakerNote(int* index = nullptr) const
    {
        // Returns the first out-of-line maker note in the Exif directory, and optionally its index
        // in FPrev.Entries.
        for (std::size_t j = 0; j < FPrev.Entries.size(); ++j) {
            const auto& e = FPrev.Entries[j];
            if (e.Ifd == IfdKind::Exif && e.Tag == PropertyTagExifMakerNote && !e.Inline) {
                if (index)
                    *index = static_cast<int>(j);
                // The parse checked that this range lies inside the old bytes.
                return FOld.subspan(e.ValueOffset, e.ValueSize);
            }
        }
        return std::nullopt;
    }

    // A maker note that its camera wrote in the structure's byte order is read in the order of the structure
    // that holds it. A new structure takes the order of a new note's directory; so does an Exif block whose
    // note is replaced by one of the other order, built anew then (a TIFF file keeps its order).
    void FollowMakerNoteOrder(const std::vector<PropertyItem>& items)
    {
        // FindItem takes the last item with the id, which is the one the writer uses.
        const PropertyItem* note = FindItem(items, PropertyTagExifMakerNote);
        // Only byte-typed notes longer than 4 bytes are considered; those are stored out of line.
        if (!note || ElementSize(note->Type) != 1 || note->Value.size() <= 4)
            return;
        const auto old = OldMakerNote();
        // An unchanged note keeps the structure's current order.
        if (old && std::equal(old->begin(), old->end(), note->Value.begin(), note->Value.end()))
            return;
        // Nothing changes when the note reports no order, or the one already in use.
        const auto order = ReadMakerNoteFacts(note->Value, FBig).BigEndian;
        if (!order || *order == FBig)
            return;
        if (FHavePrev && FMode == StructureMode::TiffFile)
            return;
        // Forgetting the old structure makes Layout start from an empty header. Everything is then
        // written again in the note's order.
        FHavePrev = false;
        FPrev = ParsedStructure{};
        FBig = *order;
    }

    // A maker note that changed (or is new to the structure) and whose offsets count from the structure's
    // start goes back to the offset they were written for; everything else is laid out around it. One that
    // did not change stays where it was.
    void PinMakerNote()
    {
        // Looks for a plain out-of-line maker note among the collected Exif entries.
        auto& exif = Dir(IfdKind::Exif);
        const auto note = std::find_if(exif.begin(), exif.end(), [](const OutEntry& e) {
            return e.Tag == PropertyTagExifMakerNote && e.Role == EntryRole::Plain && e.Value.size() > 4;
        });
        if (note == exif.end())
            return;
        int oldIndex = -1;
        const auto old = OldMakerNote(&oldIndex);
        // A note whose bytes match and that took the old entry's place stays where it was.
        if (old && note->Old == oldIndex &&
            std::equal(old->begin(), old->end(), note->Value.begin(), note->Value.end()))
            return;
        // A note stood inside what a JPEG segment or the file itself holds: an origin past that is no place
        // the offsets were written for, and would only grow the structure.
        const std::size_t room =
            FMode == StructureMode::ExifBlock ? MaxJpegExifBlock : std::max(FOld.size(), MaxJpegExifBlock);
        const auto origin = ReadMakerNoteFacts(note->Value, FBig).Origin;
        // Written as a subtraction so origin + size cannot wrap. Example: origin 100 and a
        // 500-byte note need room of at least 600.
        if (!origin || *origin > room || note->Value.size() > room - *origin)
            return;
        // The value is to stand at offset Origin, the point its internal offsets count from.
        const Range pin{*origin, note->Value.size()};
        if (std::any_of(FProtected.begin(), FProtected.end(), [&](const Range& p) { return Overlap(p, pin); }))
            return;  // image data of a TIFF file stands there: the note goes elsewhere
        // Bytes of unread pages or sub-images would be overwritten.
        if (FMode == StructureMode::TiffFile && CoversUnknownBytes(pin))
            return;
        FPin = pin;
        // Points into the sorted Exif vector. It stays valid because nothing is added to or
        // reordered in that vector afterward.
        FPinned = &*note;
    }

    // Whether the range holds bytes of the old file that no directory read here accounts for (a TIFF file's
    // further pages and sub-images are not read) and that a clear did not zero.
    bool CoversUnknownBytes(const Range& range) const
    {
        // Every old directory and out-of-line value counts as known. Zero bytes count as free too.
        std::vector<Range> known;
        for (std::size_t k = 0; k < IfdKindCount; ++k)
            if (FPrev.Ifds[k].Present)
                known.push_back(Range{FPrev.Ifds[k].Offset, 2 + 12 * std::size_t{FPrev.Ifds[k].EntryCount} + 4});
        for (const auto* entries : {&FPrev.Entries, &FPrev.Unlisted})
            for (const auto& e : *entries)
                if (!e.Inline)
                    known.push_back(Range{e.ValueOffset, e.ValueSize});
        // Only bytes inside the old file are checked, so a range past its end covers nothing
        // unknown.
        for (std::size_t at = range.At; at < range.At + range.Size && at < FOld.size(); ++at)
            if (FOld[at] != 0 && std::none_of(known.begin(), known.end(),
                                              [&](const Range& k) { return k.At <= at && at < k.At + k.Size; }))
                return true;
        return false;
    }

    // Half-open ranges. Example: [10, 20) and [20, 30) do not overlap.
    static bool Overlap(const Range& a, const Range& b) { return a.At < b.At + b.Size && b.At < a.At + a.Size; }
    bool OnPin(std::size_t at, std::size_t size) const { return FPin && Overlap(*FPin, Range{at, size}); }

    void CollectEntries(const std::vector<PropertyItem>& items)
    {
        // Old item indices grouped by key. Because old Items and Entries run in step, each index
        // also names the old entry.
        std::unordered_map<std::uint64_t, std::vector<int>> oldByEntry;
        for (std::size_t j = 0; j < FPrev.Items.size(); ++j)
            oldByEntry[EntryKey(FPrev.Items[j])].push_back(static_cast<int>(j));
        std::unordered_map<std::uint64_t, std::size_t> seen;
        for (const auto& item : items) {
            // The thumbnail bytes are not a directory entry. Only an Exif block writes them.
            if (item.Id == PropertyTagThumbnailData) {
                if (FMode == StructureMode::ExifBlock)
                    FThumb = &item.Value;  // the last one counts
                continue;
            }
            // Ids over 16 bits cannot be tags. Derived ids, such as pointers and thumbnail facts,
            // are rebuilt by the writer itself.
            if (item.Id > 0xFFFF || IsDerivedExifId(item.Id))
                continue;
            // In a TIFF file the layout tags come only from the old file, and thumbnail ids have
            // no place.
            if (FMode == StructureMode::TiffFile &&
                (IsTiffStructureTag(static_cast<std::uint16_t>(item.Id)) || (item.Id >= 0x5000 && item.Id <= 0x50FF)))
                continue;
            const std::uint32_t unit = ElementSize(item.Type);
            // The value has to be whole elements, with a count that fits the entry's 32-bit field.
            if (unit == 0 || item.Value.size() % unit != 0 || item.Value.size() / unit > 0xFFFFFFFFu)
                continue;
            // The k-th item of an entry takes the place of the k-th one in the old structure.
            int old = -1;
            const std::uint64_t key = EntryKey(item);
            // Example: for three items with the same key, the first two replace the old first and
            // second entries and the third is placed as new.
            const std::size_t k = seen[key]++;
            if (auto it = oldByEntry.find(key); it != oldByEntry.end() && k < it->second.size())
                old = it->second[k];
            IfdKind ifd;
            std::uint16_t tag;
            if (old >= 0) {
                ifd = FPrev.Entries[static_cast<std::size_t>(old)].Ifd;
                tag = FPrev.Entries[static_cast<std::size_t>(old)].Tag;
                // Verbatim entries are skipped here, because the loop below copies them from the
                // old bytes.
                if (KeepsVerbatim(FMode, ifd, tag))
                    continue;
            } else if (!DefaultPlace(item, FMode, ifd, tag) || KeepsVerbatim(FMode, ifd, tag)) {
                continue;
            }
            // The value is converted to file order now, so Layout and Emit only copy bytes.
            Dir(ifd).push_back(OutEntry{tag, item.Type, static_cast<std::uint32_t>(item.Value.size() / unit),
                                        Reorder(item.Value, item.Type, FBig), old});
        }
        // An empty thumbnail counts as none.
        if (FThumb && FThumb->empty())
            FThumb = nullptr;
        // Runs after the items are collected, because it checks whether the first IFD has any
        // entries.
        KeepUnlisted();
        // Copied raw from the old bytes. FBig equals the old order whenever an old structure
        // exists, so no reordering is needed.
        for (std::size_t j = 0; j < FPrev.Entries.size(); ++j) {
            const auto& e = FPrev.Entries[j];
            if (!KeepsVerbatim(FMode, e.Ifd, e.Tag))
                continue;
            const auto bytes = FOld.subspan(e.ValueOffset, e.ValueSize);
            Dir(e.Ifd).push_back(OutEntry{e.Tag, e.Type, e.Count, {bytes.begin(), bytes.end()}, static_cast<int>(j)});
            // The verbatim value, and the strips or tiles it points at, are shielded from the
            // zeroing in Emit.
            FProtected.push_back(Range{e.ValueOffset, e.ValueSize});
            AddDataRanges(e, j);
        }
    }

    // The first IFD's entries that no item stands for go back as they were while the directory stays. The
    // thumbnail's offset and length do only when no thumbnail was read: a read one is rewritten or removed.
    void KeepUnlisted()
    {
        // Filled with false first, so Layout can index it even when this returns early.
        FUnlistedKept.assign(FPrev.Unlisted.size(), false);
        // Without listed entries or a thumbnail the first IFD is not written, and its unlisted
        // entries go with it.
        if (FMode != StructureMode::ExifBlock || (Dir(IfdKind::First).empty() && !FThumb))
            return;
        for (std::size_t j = 0; j < FPrev.Unlisted.size(); ++j) {
            const auto& e = FPrev.Unlisted[j];
            // The old offset and length are dropped when a thumbnail is written, since AddPointers
            // adds fresh ones, and also when an old thumbnail was read, since it is then removed.
            if ((e.Tag == TagJpegOffset || e.Tag == TagJpegLength) && (FThumb || FPrev.ThumbnailOffset))
                continue;
            const auto bytes = FOld.subspan(e.ValueOffset, e.ValueSize);
            OutEntry out{e.Tag, e.Type, e.Count, {bytes.begin(), bytes.end()}};
            // Lets Layout put the value back in its old place when it still fits there.
            if (!e.Inline)
                out.OldValue = Range{e.ValueOffset, e.ValueSize};
            Dir(IfdKind::First).push_back(std::move(out));
            FUnlistedKept[j] = true;
        }
    }

    // The strips or tiles an offsets entry points at must survive the zeroing of dead regions.
    void AddDataRanges(const ParsedEntry& offsets, std::size_t index)
    {
        // Pairs an offsets tag with its counts tag. Other tags protect nothing more.
        const std::uint16_t countsTag = offsets.Tag == TagStripOffsets  ? TagStripByteCounts
                                        : offsets.Tag == TagTileOffsets ? TagTileByteCounts
                                                                        : 0;
        if (countsTag == 0)
            return;
        ByteReader r(FOld, FBig);
        for (std::size_t j = 0; j < FPrev.Entries.size(); ++j) {
            const auto& c = FPrev.Entries[j];
            // The counts entry must sit in the same directory and have the same number of
            // elements.
            if (j == index || c.Ifd != offsets.Ifd || c.Tag != countsTag || c.Count != offsets.Count)
                continue;
            for (std::uint32_t i = 0; i < offsets.Count; ++i) {
                // The i-th offset pairs with the i-th count to give one protected data range.
                const auto at = Element(r, offsets, i), size = Element(r, c, i);
                if (at && size)
                    FProtected.push_back(Range{*at, *size});
            }
        }
    }

    static std::optional<std::uint32_t> Element(const ByteReader& r, const ParsedEntry& e, std::uint32_t i)
    {
        // Only short and long or IFD elements are read. Any other type yields nothing.
        if (e.Type == PropertyTagTypeShort)
            return r.U16(e.ValueOffset + std::size_t{i} * 2);
        if (e.Type == PropertyTagTypeLong || e.Type == 13)
            return r.U32(e.ValueOffset + std::size_t{i} * 4);
        return std::nullopt;
    }

    void AddPointers()
    {
        // A 4-byte placeholder of zeros. Emit writes the real offset or length once the layout is
        // known.
        auto pointer = [](std::uint16_t tag, EntryRole role) {
            return OutEntry{tag, PropertyTagTypeLong, 1, std::vector<std::uint8_t>(4), -1, role};
        };
        if (!Dir(IfdKind::Interop).empty())
            Dir(IfdKind::Exif).push_back(pointer(PropertyTagInteropIFD, EntryRole::InteropPointer));
        if (!Dir(IfdKind::Exif).empty())
            Dir(IfdKind::Ifd0).push_back(pointer(PropertyTagExifIFD, EntryRole::ExifPointer));
        if (!Dir(IfdKind::Gps).empty())
            Dir(IfdKind::Ifd0).push_back(pointer(PropertyTagGpsIFD, EntryRole::GpsPointer));
        if (FThumb) {
            Dir(IfdKind::First).push_back(pointer(TagJpegOffset, EntryRole::ThumbnailOffset));
            Dir(IfdKind::First).push_back(pointer(TagJpegLength, EntryRole::ThumbnailLength));
        }
    }

    std::optional<std::uint32_t> Append(std::size_t size)
    {
        for (auto& gap : FGaps) {
            // First fit, starting on an even offset. Example: gap {101, 50} with size 10 places at
            // 102 and leaves {112, 39}.
            const std::size_t at = gap.At + gap.At % 2;
            if (at + size <= gap.At + gap.Size) {
                gap = Range{at + size, gap.At + gap.Size - (at + size)};
                return static_cast<std::uint32_t>(at);
            }
        }
        if (FOut.size() % 2)
            FOut.push_back(0);  // values start on a word boundary
        const std::size_t at = FOut.size();
        // Every offset has to fit the 32-bit fields. Past that the layout fails.
        if (size > 0xFFFFFFFFu - at)
            return std::nullopt;
        FOut.resize(at + size);
        return static_cast<std::uint32_t>(at);
    }

    // Reuses the old place when the new bytes fit there, else appends; the rest of the old place is dead.
    std::optional<std::uint32_t> Place(std::size_t size, std::optional<Range> old)
    {
        // Example: old place {200, 40} and 30 new bytes reuse 200, and {230, 10} becomes dead.
        if (old && size <= old->Size && !OnPin(old->At, size)) {
            if (size < old->Size)
                FDead.push_back(Range{old->At + size, old->Size - size});
            return static_cast<std::uint32_t>(old->At);
        }
        // A value that grew, or would sit on the pinned note, moves; its whole old place is dead.
        if (old)
            FDead.push_back(*old);
        return Append(size);
    }

    bool Layout()
    {
        if (FHavePrev) {
            // Starting from the old bytes keeps every unchanged value at its offset.
            FOut.assign(FOld.begin(), FOld.end());
        } else {
            FOut.assign(8, 0);
        }
        // The output grows to the end of the pinned note. The room before the note becomes a gap
        // that Append fills first.
        if (FPin && FOut.size() < FPin->At + FPin->Size) {
            // What comes before the pinned note fills the room in front of it first.
            const std::size_t from = FOut.size() + FOut.size() % 2;
            if (from < FPin->At)
                FGaps.push_back(Range{from, FPin->At - from});
            FOut.resize(FPin->At + FPin->Size);
        }
        // Directories are placed in IfdKind order. IFD0 is always written, even when empty.
        for (std::size_t k = 0; k < IfdKindCount; ++k) {
            const auto kind = static_cast<IfdKind>(k);
            const bool present = kind == IfdKind::Ifd0 || !FDirs[k].empty();
            std::optional<Range> old;
            if (FHavePrev && FPrev.Ifds[k].Present)
                old = Range{FPrev.Ifds[k].Offset, 2 + 12 * std::size_t{FPrev.Ifds[k].EntryCount} + 4};
            if (!present) {
                if (old)
                    FDead.push_back(*old);
                continue;
            }
            // Each directory needs 2 bytes of count, 12 per entry and 4 for the next offset.
            const auto at = Place(2 + 12 * FDirs[k].size() + 4, old);
            if (!at)
                return false;
            FDirAt[k] = *at;
        }
        // Old entries that no output entry took over lose their values below.
        std::vector<bool> oldUsed(FPrev.Entries.size());
        for (auto& d : FDirs) {
            for (auto& e : d) {
                std::optional<Range> old = e.OldValue;
                if (e.Old >= 0) {
                    const auto& p = FPrev.Entries[static_cast<std::size_t>(e.Old)];
                    oldUsed[static_cast<std::size_t>(e.Old)] = true;
                    if (!p.Inline)
                        old = Range{p.ValueOffset, p.ValueSize};
                }
                // Values of up to 4 bytes go inside the entry, so any old out-of-line space is
                // freed.
                if (e.Value.size() <= 4) {
                    if (old)
                        FDead.push_back(*old);
                    continue;
                }
                // The pinned note is placed at the pin without Place. Its old place is dead, and
                // Emit clears it before writing the note.
                if (&e == FPinned) {
                    if (old)
                        FDead.push_back(*old);  // cleared before the note is written over it
                    e.At = static_cast<std::uint32_t>(FPin->At);
                    continue;
                }
                const auto at = Place(e.Value.size(), old);
                if (!at)
                    return false;
                e.At = *at;
            }
        }
        // Values of old entries that nothing took over, and of unlisted entries not kept, are
        // dead.
        for (std::size_t j = 0; j < FPrev.Entries.size(); ++j)
            if (!oldUsed[j] && !FPrev.Entries[j].Inline)
                FDead.push_back(Range{FPrev.Entries[j].ValueOffset, FPrev.Entries[j].ValueSize});
        for (std::size_t j = 0; j < FPrev.Unlisted.size(); ++j)
            if (!FUnlistedKept[j] && !FPrev.Unlisted[j].Inline)
                FDead.push_back(Range{FPrev.Unlisted[j].ValueOffset, FPrev.Unlisted[j].ValueSize});
        std::optional<Range> oldThumb;
        if (FPrev.ThumbnailOffset)
            oldThumb = Range{*FPrev.ThumbnailOffset, FPrev.ThumbnailLength};
        // A new thumbnail reuses the old one's place when it fits. Without a new one, the old
        // bytes are dead.
        if (FThumb) {
            const auto at = Place(FThumb->size(), oldThumb);
            if (!at)
                return false;
            FThumbAt = *at;
        } else if (oldThumb) {
            FDead.push_back(*oldThumb);
        }
        return true;
    }

    void Emit()
    {
        // Removed and moved values are cleared, unless a region is shared with image data that stays. A TIFF
        // file with further pages is left as it is: their directories were not read.
        const bool mayClear = !(FMode == StructureMode::TiffFile && FHavePrev && FPrev.Ifds[0].Next != 0);
        if (mayClear) {
            // Clearing comes before any write. A dead range that overlaps a newly placed value
            // therefore never erases it.
            for (const auto& d : FDead) {
                const bool shared =
                    std::any_of(FProtected.begin(), FProtected.end(), [&](const Range& p) { return Overlap(p, d); });
                // Ranges past the end of the output are skipped.
                if (!shared && d.At <= FOut.size() && d.Size <= FOut.size() - d.At)
                    std::fill_n(FOut.begin() + static_cast<std::ptrdiff_t>(d.At), d.Size, 0);
            }
        }
        ByteWriter w(FOut, FBig);
        // Written after the clearing, so reusing the old thumbnail's place keeps the new bytes.
        if (FThumb)
            std::copy(FThumb->begin(), FThumb->end(), FOut.begin() + FThumbAt);
        for (std::size_t k = 0; k < IfdKindCount; ++k) {
            const auto kind = static_cast<IfdKind>(k);
            if (kind != IfdKind::Ifd0 && FDirs[k].empty())
                continue;
            const std::size_t dirAt = FDirAt[k];
            w.PutU16(dirAt, static_cast<std::uint16_t>(FDirs[k].size()));
            for (std::size_t i = 0; i < FDirs[k].size(); ++i) {
                auto& e = FDirs[k][i];
                const std::size_t at = dirAt + 2 + 12 * i;
                w.PutU16(at, e.Tag);
                w.PutU16(at + 2, e.Type);
                w.PutU32(at + 4, e.Count);
                // The value field is zeroed first, so inline values shorter than 4 bytes are
                // padded with zeros.
                w.PutU32(at + 8, 0);
                switch (e.Role) {
                // Pointers are written now that every directory offset is known.
                case EntryRole::ExifPointer: w.PutU32(at + 8, FDirAt[static_cast<int>(IfdKind::Exif)]); break;
                case EntryRole::GpsPointer: w.PutU32(at + 8, FDirAt[static_cast<int>(IfdKind::Gps)]); break;
                case EntryRole::InteropPointer: w.PutU32(at + 8, FDirAt[static_cast<int>(IfdKind::Interop)]); break;
                case EntryRole::ThumbnailOffset: w.PutU32(at + 8, FThumbAt); break;
                // Present only when FThumb is set, since AddPointers adds this role only then.
                case EntryRole::ThumbnailLength: w.PutU32(at + 8, static_cast<std::uint32_t>(FThumb->size())); break;
                case EntryRole::Plain:
                    if (e.Value.size() <= 4) {
                        std::copy(e.Value.begin(), e.Value.end(), FOut.begin() + static_cast<std::ptrdiff_t>(at + 8));
                    } else {
                        std::copy(e.Value.begin(), e.Value.end(), FOut.begin() + e.At);
                        w.PutU32(at + 8, e.At);
                    }
                    break;
                }
            }
            // A TIFF file keeps its old chain of pages. An Exif block links IFD0 to the first IFD
            // when there is one. Every other directory ends its chain.
            std::uint32_t next = 0;
            if (kind == IfdKind::Ifd0) {
                if (FMode == StructureMode::TiffFile)
                    next = FHavePrev ? FPrev.Ifds[0].Next : 0;
                else if (!FDirs[static_cast<int>(IfdKind::First)].empty())
                    next = FDirAt[static_cast<int>(IfdKind::First)];
            }
            w.PutU32(dirAt + 2 + 12 * FDirs[k].size(), next);
        }
        // The header is written last. For a new structure these 8 bytes were zeros until now.
        FOut[0] = FOut[1] = FBig ? 'M' : 'I';
        w.PutU16(2, 42);
        w.PutU32(4, FDirAt[0]);
    }

    std::span<const std::uint8_t> FOld;
    StructureMode FMode;
    std::vector<std::uint8_t>& FOut;
    // Parsed from the old bytes. FollowMakerNoteOrder may discard it.
    ParsedStructure FPrev;
    bool FHavePrev = false;
    bool FBig = false;
    std::vector<OutEntry> FDirs[IfdKindCount];
    const std::vector<std::uint8_t>* FThumb = nullptr;
    std::uint32_t FThumbAt = 0;
    std::uint32_t FDirAt[IfdKindCount] = {};
    // Ranges zeroed in Emit unless they overlap FProtected.
    std::vector<Range> FDead;
    // Verbatim values and the image data they point at.
    std::vector<Range> FProtected;
    std::vector<bool> FUnlistedKept;  // per entry of FPrev.Unlisted
    std::optional<Range> FPin;  // where the maker note has to stand
    // Points into FDirs for the Exif kind. Layout compares entries against it by address.
    const OutEntry* FPinned = nullptr;
    std::vector<Range> FGaps;  // free room before the pinned note
};

}  // namespace

// Bytes per element for each TIFF field type. Unknown types give 0, which every caller treats as
// unusable.
std::uint32_t ElementSize(std::uint16_t type) noexcept
{
    switch (type) {
    case 1:
    case 2:
    case 6:
    case 7: return 1;  // byte, ASCII, signed byte, undefined
    case 3:
    case 8: return 2;  // short, signed short
    case 4:
    case 9:
    case 11:
    case 13: return 4;  // long, signed long, float, IFD
    case 5:
    case 10:
    case 12: return 8;  // rationals, double
    default: return 0;
    }
}

bool IsDerivedExifId(std::uint32_t id) noexcept
{
    // Ids the writer rebuilds itself. 0x5028 and 0x502C are the thumbnail ids of the strip offsets
    // and strip byte counts, listed in ThumbnailIds.
    return id == PropertyTagExifIFD || id == PropertyTagGpsIFD || id == PropertyTagInteropIFD ||
           (id >= PropertyTagThumbnailFormat && id <= 0x501A) || id == 0x5028 || id == 0x502C ||
           id == PropertyTagLuminanceTable || id == PropertyTagChrominanceTable;
}

bool IsTiffStructureTag(std::uint16_t tag) noexcept
{
    // Tags describing the image data's layout. In TIFF file mode they are never taken from items.
    switch (tag) {
    case 0x00FE:
    case 0x00FF:  // subfile type
    case 0x0100:
    case 0x0101:
    case 0x0102:
    case 0x0103:
    case 0x0106:  // size, samples, compression, photometric
    case 0x0107:
    case 0x010A:
    case 0x0111:
    case 0x0115:
    case 0x0116:
    case 0x0117:
    case 0x0118:
    case 0x0119:
    case 0x011C:
    case 0x0122:
    case 0x0123:
    case 0x0124:
    case 0x0125:
    case 0x013D:
    case 0x0140:
    case 0x0142:
    case 0x0143:
    case 0x0144:
    case 0x0145:
    case 0x014A:
    case 0x0152:
    case 0x0153:
    case 0x0154:
    case 0x0155:
    case 0x015B:
    case 0x0211:
    case 0x0212:
    case 0x0213:
    case 0x0214: return true;
    default: return tag >= 0x0200 && tag <= 0x0209;  // old-style JPEG fields
    }
}

bool ParseStructure(std::span<const std::uint8_t> bytes, StructureMode mode, ParsedStructure& out,
                    const ValueLimit* limit)
{
    // Reset first, so a failed parse leaves nothing from an earlier one.
    out = ParsedStructure{};
    return StructureReader(bytes, mode, out, limit).Read();
}

Status WriteStructure(std::span<const std::uint8_t> old, StructureMode mode, const std::vector<PropertyItem>& items,
                      std::vector<std::uint8_t>& out)
{
    return StructureWriter(old, mode, out).Write(items);
}

Status ReadExifBlock(std::span<const std::uint8_t> tiff, std::vector<PropertyItem>& items, const ValueLimit* limit,
                     std::vector<DeferredValue>* deferred) noexcept
{
    return CatchAsStatus([&] {
        ParsedStructure parsed;
        // The limit takes effect only when the caller collects the deferred values. Otherwise
        // every value is read.
        if (!ParseStructure(tiff, StructureMode::ExifBlock, parsed, deferred ? limit : nullptr))
            return Status::GenericError;
        if (deferred)
            for (const DeferredValue& value : parsed.Deferred)
                deferred->push_back({static_cast<std::uint32_t>(items.size()) + value.Index, value.Length});
        if (items.empty())
            items = std::move(parsed.Items);  // with the room reserved for what follows
        else
            items.insert(items.end(), std::make_move_iterator(parsed.Items.begin()),
                         std::make_move_iterator(parsed.Items.end()));
        // The thumbnail items follow the listed items, which is the order the deferred indices
        // assume.
        items.insert(items.end(), std::make_move_iterator(parsed.ThumbnailItems.begin()),
                     std::make_move_iterator(parsed.ThumbnailItems.end()));
        return Status::Ok;
    });
}

bool ExifBlockIsBigEndian(std::span<const std::uint8_t> tiff) noexcept
{
    // Only the byte-order mark is examined.
    return tiff.size() >= 2 && tiff[0] == 'M' && tiff[1] == 'M';
}

Status WriteExifBlock(std::span<const std::uint8_t> old, const std::vector<PropertyItem>& items,
                      std::vector<std::uint8_t>& out) noexcept
{
    return CatchAsStatus([&] { return WriteStructure(old, StructureMode::ExifBlock, items, out); });
}

}  // namespace ovrel::imaging::detail

namespace ovrel::imaging::detail {

namespace {

// Reads 1 to 4 bytes stored in machine order. Example: on a little-endian machine {0x34, 0x12}
// gives 0x1234.
std::uint32_t NativeUnsigned(std::span<const std::uint8_t> bytes) noexcept
{
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const std::size_t k = std::endian::native == std::endian::big ? i : bytes.size() - 1 - i;
        v = (v << 8) | bytes[k];
    }
    return v;
}

std::optional<double> FirstRational(const PropertyItem* item) noexcept
{
    if (!item || item->Type != PropertyTagTypeRational || item->Value.size() < 8)
        return std::nullopt;
    const std::span<const std::uint8_t> v(item->Value);
    const std::uint32_t n = NativeUnsigned(v.subspan(0, 4)), d = NativeUnsigned(v.subspan(4, 4));
    // A zero numerator also gives nothing, so a zero resolution is never returned.
    if (d == 0 || n == 0)
        return std::nullopt;
    return static_cast<double>(n) / d;
}

}  // namespace

std::optional<std::uint32_t> ItemNumber(const PropertyItem& item, std::size_t index) noexcept
{
    std::size_t unit = 0;
    // Only byte, short and long or IFD items have readable numbers.
    if (item.Type == PropertyTagTypeByte)
        unit = 1;
    else if (item.Type == PropertyTagTypeShort)
        unit = 2;
    else if (item.Type == PropertyTagTypeLong || item.Type == 13)
        unit = 4;
    if (unit == 0 || index >= item.Value.size() / unit)
        return std::nullopt;
    return NativeUnsigned(std::span<const std::uint8_t>(item.Value).subspan(index * unit, unit));
}

const PropertyItem* FindItem(const std::vector<PropertyItem>& items, std::uint32_t id) noexcept
{
    // Searches from the end, so the last item with the id wins.
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        if (it->Id == id)
            return &*it;
    return nullptr;
}

bool ResolutionFromItems(const std::vector<PropertyItem>& items, float& dpiX, float& dpiY) noexcept
{
    // Horizontal and vertical resolution come from tags 0x011A and 0x011B, and their unit from
    // 0x0128.
    const auto x = FirstRational(FindItem(items, 0x011A)), y = FirstRational(FindItem(items, 0x011B));
    if (!x || !y)
        return false;
    std::uint32_t unit = 2;  // inches when the file does not say
    // A unit item with no readable number leaves inches.
    if (const auto* u = FindItem(items, 0x0128); u && ItemNumber(*u))
        unit = *ItemNumber(*u);
    // Unit 2 is inches and 3 is centimetres. Any other unit gives no resolution.
    if (unit != 2 && unit != 3)
        return false;
    // Example: 118.11 per centimetre times 2.54 gives 300 dpi.
    const double scale = unit == 3 ? 2.54 : 1.0;
    dpiX = static_cast<float>(*x * scale);
    dpiY = static_cast<float>(*y * scale);
    return true;
}

PropertyItem ShortsItem(std::uint32_t id, std::span<const std::uint16_t> values)
{
    // Values are stored in machine order, as for every other item.
    PropertyItem item{id, PropertyTagTypeShort, std::vector<std::uint8_t>(values.size() * 2)};
    for (std::size_t i = 0; i < values.size(); ++i) {
        const auto hi = static_cast<std::uint8_t>(values[i] >> 8), lo = static_cast<std::uint8_t>(values[i]);
        item.Value[2 * i] = std::endian::native == std::endian::big ? hi : lo;
        item.Value[2 * i + 1] = std::endian::native == std::endian::big ? lo : hi;
    }
    return item;
}

}  // namespace ovrel::imaging::detail

namespace ovrel::imaging {

bool IsInteropItem(std::uint32_t id, std::uint32_t length) noexcept
{
    // Id 1 with more than 2 bytes, or id 2 with exactly 4 bytes, counts as interoperability rather
    // than GPS.
    return (id == 0x0001 && length > 2) || (id == 0x0002 && length == 4);
}

bool IsSameEntry(const PropertyItem& a, const PropertyItem& b) noexcept
{
    // Same id and same side of that split. This is the same test that EntryKey encodes.
    return a.Id == b.Id && IsInteropItem(a.Id, a.Length()) == IsInteropItem(b.Id, b.Length());
}

}  // namespace ovrel::imaging
