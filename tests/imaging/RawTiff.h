#pragma once
// Reading a written Exif block apart from the layer's own reader, as a check on it: its entries by directory
// and tag, where their values stand, and what a maker note's directory finds at the note's place.

#include "Builders.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <utility>

namespace ovrel::imaging::fixtures {

// Directories by number: 0 IFD0, 1 Exif, 2 GPS, 3 interoperability, 4 first IFD.
struct RawEntry {
    std::uint16_t Type = 0;
    std::uint32_t Count = 0;
    Bytes Value;
    friend bool operator==(const RawEntry&, const RawEntry&) = default;
};
using RawKey = std::pair<int, std::uint16_t>;
using RawEntries = std::map<RawKey, RawEntry>;

// Numbers of a TIFF structure in its own byte order; bounds-checked by at().
struct RawNumbers {
    const Bytes& Data;
    bool Big;
    [[nodiscard]] std::uint16_t U16(std::size_t at) const
    {
        return static_cast<std::uint16_t>(Big ? Data.at(at) << 8 | Data.at(at + 1)
                                              : Data.at(at + 1) << 8 | Data.at(at));
    }
    [[nodiscard]] std::uint32_t U32(std::size_t at) const
    {
        return Big ? std::uint32_t{U16(at)} << 16 | U16(at + 2) : std::uint32_t{U16(at + 2)} << 16 | U16(at);
    }
};

inline std::size_t RawUnit(std::uint16_t type)
{
    static const std::map<std::uint16_t, std::size_t> unit = {{1, 1}, {2, 1}, {3, 2}, {4, 4},  {5, 8},  {6, 1},
                                                              {7, 1}, {8, 2}, {9, 4}, {10, 8}, {11, 4}, {12, 8}};
    return unit.at(type);
}

// Every entry of the block; with offsets, also where each value stands (the entry's own field when inline).
inline RawEntries ReadRawEntries(const Bytes& tiff, std::map<RawKey, std::uint32_t>* offsets = nullptr)
{
    const RawNumbers n{tiff, tiff.at(0) == 'M'};
    RawEntries entries;
    const auto walk = [&](auto& self, int dir, std::uint32_t at) -> void {
        const std::uint16_t count = n.U16(at);
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::size_t e = at + 2 + 12 * i;
            RawEntry entry{n.U16(e + 2), n.U32(e + 4), {}};
            const std::size_t size = entry.Count * RawUnit(entry.Type);
            const std::size_t from = size <= 4 ? e + 8 : n.U32(e + 8);
            if (from + size > tiff.size())
                throw std::out_of_range("a value past the end of the block");
            entry.Value.assign(tiff.begin() + static_cast<std::ptrdiff_t>(from),
                               tiff.begin() + static_cast<std::ptrdiff_t>(from + size));
            const std::uint16_t tag = n.U16(e);
            entries[{dir, tag}] = entry;
            if (offsets)
                (*offsets)[{dir, tag}] = static_cast<std::uint32_t>(from);
            if (dir == 0 && (tag == 0x8769 || tag == 0x8825))
                self(self, tag == 0x8769 ? 1 : 2, n.U32(e + 8));
            if (dir == 1 && tag == 0xA005)
                self(self, 3, n.U32(e + 8));
        }
        if (dir == 0 && n.U32(at + 2 + 12 * count) != 0)
            self(self, 4, n.U32(at + 2 + 12 * count));
    };
    walk(walk, 0, n.U32(4));
    return entries;
}

// The Exif block of a JPEG whose Exif segment follows SOI.
inline Bytes BlockOf(const Bytes& jpeg)
{
    const std::size_t length = static_cast<std::size_t>(jpeg.at(4) << 8 | jpeg.at(5));
    return Bytes(jpeg.begin() + 12, jpeg.begin() + 4 + static_cast<std::ptrdiff_t>(length));
}

// How a maker's reader finds a note's values: its directory after a header, in a byte order, each out-of-line
// value at an offset counted from the structure's start or from a place in the note.
struct NoteLayout {
    std::size_t HeaderSize = 0;
    bool BigEndian = false;
    std::optional<std::size_t> OffsetsFromNote;  // nothing: from the structure's start
};

// Tag to value bytes, as the note's directory finds them in the block with the note at noteAt; a value that
// falls outside the block is read as nothing.
inline std::map<std::uint16_t, Bytes> ReadNoteValues(const Bytes& block, std::size_t noteAt, const NoteLayout& layout)
{
    const RawNumbers n{block, layout.BigEndian};
    const std::size_t base = layout.OffsetsFromNote ? noteAt + *layout.OffsetsFromNote : 0;
    const std::size_t at = noteAt + layout.HeaderSize;
    std::map<std::uint16_t, Bytes> values;
    const std::uint16_t count = n.U16(at);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t e = at + 2 + 12 * i;
        const std::size_t size = n.U32(e + 4) * RawUnit(n.U16(e + 2));
        const std::size_t from = size <= 4 ? e + 8 : base + n.U32(e + 8);
        Bytes& value = values[n.U16(e)];
        if (from + size <= block.size())
            value.assign(block.begin() + static_cast<std::ptrdiff_t>(from),
                         block.begin() + static_cast<std::ptrdiff_t>(from + size));
    }
    return values;
}

// The entries whose values are offsets the writer makes anew.
inline bool IsPointerKey(const RawKey& key)
{
    return key == RawKey{0, 0x8769} || key == RawKey{0, 0x8825} || key == RawKey{1, 0xA005} ||
           key == RawKey{4, 0x0201} || key == RawKey{4, 0x0202};
}

// Every entry of before is in after, in the same directory, with the same type, count and bytes; and unless
// others are allowed, after holds no other entry.
inline void ExpectSameEntries(const RawEntries& before, const RawEntries& after, bool othersAllowed = false)
{
    for (const auto& [key, entry] : before) {
        SCOPED_TRACE(std::to_string(key.first) + "/" + std::to_string(key.second));
        ASSERT_EQ(after.count(key), 1u);
        if (!IsPointerKey(key)) {
            EXPECT_EQ(after.at(key), entry);
        }
    }
    for (const auto& [key, entry] : after)
        EXPECT_TRUE(othersAllowed || before.count(key) == 1)
            << key.first << "/" << key.second << " was not in the file";
}

// The thumbnail the first IFD points at.
inline Bytes ThumbnailIn(const Bytes& block)
{
    const RawEntries entries = ReadRawEntries(block);
    const bool big = block.at(0) == 'M';
    const std::uint32_t at = RawNumbers{entries.at({4, 0x0201}).Value, big}.U32(0);
    const std::uint32_t size = RawNumbers{entries.at({4, 0x0202}).Value, big}.U32(0);
    return Bytes(block.begin() + at, block.begin() + at + size);
}

}  // namespace ovrel::imaging::fixtures
