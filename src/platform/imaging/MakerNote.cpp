// Where a camera's maker note has to stand. Many makers write a TIFF directory into the note whose out-of-line
// values are found by offsets from the start of the whole TIFF structure, not from the note: such a note
// stays readable only at the offset the camera gave it. Nothing records that offset once the note has left
// its file (an XML export, a cleared file), but the note's own offsets tell it.

#include "platform/imaging/ByteReader.h"
#include "platform/imaging/Structure_p.h"

#include <algorithm>
#include <array>
#include <limits>

namespace ovrel::imaging::detail {

namespace {

// The longest header a maker puts before its directory: "Nikon\0", a version and a TIFF header of its own.
constexpr std::size_t MaxHeader = 18;
// Fewer or more entries than any maker writes: a count outside is a header's text read as a number.
constexpr std::uint16_t MinEntries = 2;
constexpr std::uint16_t MaxEntries = 512;
// The TIFF header takes the first 8 bytes of the structure; no value stands there.
constexpr std::int64_t FirstValueOffset = 8;

struct NoteDirectory {
    std::size_t At = 0;
    std::uint16_t Count = 0;
    bool BigEndian = false;
};

// Whether the bytes at `at` read as a directory whose every entry has a known type.
bool ReadsAsDirectory(const ByteReader& r, std::size_t at, std::uint16_t& count)
{
    const auto n = r.U16(at);
    if (!n || *n < MinEntries || *n > MaxEntries || !r.Has(at, 2 + 12 * std::size_t{*n}))
        return false;
    for (std::size_t i = 0; i < *n; ++i)
        if (ElementSize(*r.U16(at + 2 + 12 * i + 2)) == 0)
            return false;
    count = *n;
    return true;
}

// The note's directory: of the places makers put it (after a header of up to MaxHeader bytes, on a word
// boundary) and the two byte orders, the reading with the most entries. A header's text seldom reads as a
// directory of known types at all, and then as one of very few entries.
std::optional<NoteDirectory> FindDirectory(std::span<const std::uint8_t> note, bool preferBig)
{
    std::optional<NoteDirectory> best;
    for (std::size_t at = 0; at <= MaxHeader && at < note.size(); at += 2) {
        for (const bool big : {preferBig, !preferBig}) {
            std::uint16_t count = 0;
            if (ReadsAsDirectory(ByteReader(note, big), at, count) && (!best || count > best->Count))
                best = NoteDirectory{at, count, big};
        }
    }
    return best;
}

// How many of the out-of-line texts end in a zero byte when the note stands at origin: a wrong origin reads
// each text a few bytes off.
int TextsEndingInZero(const ByteReader& r, const NoteDirectory& d, std::int64_t origin)
{
    int score = 0;
    for (std::size_t i = 0; i < d.Count; ++i) {
        const std::size_t entry = d.At + 2 + 12 * i;
        const std::uint32_t count = *r.U32(entry + 4);
        if (*r.U16(entry + 2) != PropertyTagTypeASCII || count <= 4)
            continue;
        const std::int64_t last = std::int64_t{*r.U32(entry + 8)} - origin + count - 1;
        if (last >= 0 && r.U8(static_cast<std::size_t>(last)) == std::uint8_t{0})
            ++score;
    }
    return score;
}

// The offset the note stood at when its values are counted from the structure's start, or nothing.
//
// Every out-of-line value lies inside the note after its entries, which bounds the origin from both sides:
// at most the lowest offset less the end of the entries, at least the highest value end less the note's size.
// Offsets counted from the note itself give an origin below 8, where no value can stand: such a note, and one
// without out-of-line values, may go anywhere. Within the bounds, a camera puts its values right after the
// directory's next-directory offset (zero), or, some makers, right after the entries: the four bytes there
// tell which. A text that ends in its zero byte confirms an origin over both.
std::optional<std::uint32_t> Origin(std::span<const std::uint8_t> note, const NoteDirectory& d)
{
    const ByteReader r(note, d.BigEndian);
    const auto size = static_cast<std::int64_t>(note.size());
    const auto entriesEnd = static_cast<std::int64_t>(d.At + 2 + 12 * std::size_t{d.Count});
    std::int64_t low = FirstValueOffset;
    std::int64_t high = std::numeric_limits<std::int64_t>::max();
    bool any = false;
    for (std::size_t i = 0; i < d.Count; ++i) {
        const std::size_t entry = d.At + 2 + 12 * i;
        const std::int64_t valueSize = std::int64_t{ElementSize(*r.U16(entry + 2))} * *r.U32(entry + 4);
        if (valueSize <= 4 || valueSize > size - entriesEnd)
            continue;  // inline, or a value that cannot lie inside the note: it tells nothing of the origin
        const std::int64_t offset = *r.U32(entry + 8);
        low = std::max(low, offset + valueSize - size);
        high = std::min(high, offset - entriesEnd);
        any = true;
    }
    if (!any || low > high || high > std::numeric_limits<std::uint32_t>::max())
        return std::nullopt;

    const auto next = r.U32(static_cast<std::size_t>(entriesEnd));
    const bool nextIsZero = next && *next == 0;
    std::array<std::int64_t, 3> candidates = {high - 4, high, low};
    if (!nextIsZero)
        std::swap(candidates[0], candidates[1]);
    std::optional<std::int64_t> best;
    int bestScore = -1;
    for (const std::int64_t origin : candidates) {
        if (origin < low || origin > high)
            continue;
        const int score = TextsEndingInZero(r, d, origin);
        if (score > bestScore) {
            best = origin;
            bestScore = score;
        }
    }
    return static_cast<std::uint32_t>(*best);  // high is always a candidate inside the bounds
}

}  // namespace

MakerNoteFacts ReadMakerNoteFacts(std::span<const std::uint8_t> note, bool preferBigEndian)
{
    MakerNoteFacts facts;
    const auto directory = FindDirectory(note, preferBigEndian);
    if (!directory)
        return facts;
    facts.BigEndian = directory->BigEndian;
    facts.Origin = Origin(note, *directory);
    return facts;
}

}  // namespace ovrel::imaging::detail
