#pragma once
// Camera Exif blocks with the maker notes of several makers, each note holding offsets made for the place the
// block gives it, and the way a reader of that maker finds the note's values.

#include "Builders.h"
#include "RawTiff.h"

#include <ostream>
#include <string>
#include <vector>

namespace ovrel::imaging::fixtures {

struct MakerCase {
    std::string Name;
    NoteBytes Note;
    NoteLayout Layout;
};

inline void PrintTo(const MakerCase& maker, std::ostream* out) { *out << maker.Name; }

inline Bytes Text(std::string_view text) { return Bytes(text.begin(), text.end()); }

// A note of the maker's layout with values of every kind: texts, shorts, rationals, an undefined block out of
// line, and inline values.
inline NoteBytes FilledNote(const std::string& name, Bytes header, bool big, bool nextOffset = true)
{
    Bytes block(24);
    for (std::size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<std::uint8_t>(0xA0 + i);
    NoteBytes note(std::move(header), big, nextOffset);
    note.Short(0x0001, {20, 1, 2, 3, 4, 5, 6, 7, 8, 9})
        .Rational(0x0002, {{1, 60}, {28, 10}})
        .Ascii(0x0006, "IMG:" + name + " JPEG")
        .Ascii(0x0007, "Firmware 1.0." + std::to_string(name.size()))
        .Long(0x0008, {1234567})
        .Undefined(0x0010, block)
        .Short(0x0011, {7});
    return note;
}

// Makers' layouts: a directory at the note's start or after a header, offsets from the structure's start or
// from the note, with or without the next-directory offset, with or without a trailer, in both byte orders.
inline std::vector<MakerCase> MakerCases()
{
    std::vector<MakerCase> cases;
    const auto add = [&](std::string name, Bytes header, bool big, bool next, std::optional<std::size_t> fromNote,
                         Bytes trailer = {}) {
        const std::size_t headerSize = header.size();
        NoteBytes note = FilledNote(name, std::move(header), big, next);
        note.Trailer(std::move(trailer));
        cases.push_back({std::move(name), std::move(note), NoteLayout{headerSize, big, fromNote}});
    };
    add("Canon", {}, false, true, std::nullopt, Bytes{'I', 'I', 0x2A, 0, 0, 0, 0, 0});
    add("Minolta", {}, true, true, std::nullopt);
    add("Panasonic", Text(std::string_view("Panasonic\0\0\0", 12)), false, false, std::nullopt, Bytes(6));
    add("Sanyo", Text(std::string_view("SANYO\0\1\0", 8)), true, true, std::nullopt);
    add("Pentax", Text(std::string_view("AOC\0MM", 6)), true, true, std::nullopt);
    add("Casio", Text(std::string_view("QVC\0\0\0", 6)), false, true, std::nullopt, Bytes(12));
    add("Nikon", Text(std::string_view("Nikon\0\2\x10\0\0MM\0\x2A\0\0\0\x08", 18)), true, true, std::size_t{10});
    add("Olympus", Text(std::string_view("OLYMPUS\0II\3\0", 12)), false, true, std::size_t{0});
    add("Fuji", Text(std::string_view("FUJIFILM\x0C\0\0\0", 12)), false, true, std::size_t{0});
    return cases;
}

// The note's bytes with the offsets a note at noteAt holds.
inline Bytes NoteAt(const MakerCase& maker, std::uint32_t noteAt)
{
    const std::int64_t base =
        maker.Layout.OffsetsFromNote ? -static_cast<std::int64_t>(*maker.Layout.OffsetsFromNote) : std::int64_t{noteAt};
    return maker.Note.Build(base);
}

// The values the note's directory finds in block with the note at noteAt.
inline std::map<std::uint16_t, Bytes> NoteValuesIn(const Bytes& block, std::uint32_t noteAt, const MakerCase& maker)
{
    return ReadNoteValues(block, noteAt, maker.Layout);
}

// Adds the maker note to the block, its offsets made for where the block puts it; gives the note's offset.
inline std::uint32_t AddMakerNote(TiffBytes& block, const MakerCase& maker)
{
    TiffBytes probe = block;
    probe.Undefined(Dir::Exif, 0x927C, maker.Note.Build(0));
    (void)probe.Build();
    const std::uint32_t at = probe.ValueOffset(Dir::Exif, 0x927C);
    block.Undefined(Dir::Exif, 0x927C, NoteAt(maker, at));
    return at;
}

// A camera's Exif block in the note's byte order: IFD0, Exif with the maker note, GPS (when asked for),
// interoperability, and a first IFD with a JPEG thumbnail.
inline TiffBytes CameraBlock(const MakerCase& maker, bool withGps)
{
    TiffBytes t(maker.Layout.BigEndian);
    t.Ascii(Dir::Ifd0, 0x010F, maker.Name)  // Make
        .Ascii(Dir::Ifd0, 0x0110, maker.Name + " Model 7")  // Model
        .Short(Dir::Ifd0, 0x0112, {1})  // Orientation
        .Rational(Dir::Ifd0, 0x011A, {{180, 1}})  // XResolution
        .Rational(Dir::Ifd0, 0x011B, {{180, 1}})  // YResolution
        .Short(Dir::Ifd0, 0x0128, {2})  // ResolutionUnit
        .Ascii(Dir::Ifd0, 0x0132, "2004:07:15 13:45:09")  // DateTime
        .Rational(Dir::Exif, 0x829A, {{1, 125}})  // ExposureTime
        .Rational(Dir::Exif, 0x829D, {{28, 10}})  // FNumber
        .Undefined(Dir::Exif, 0x9000, {'0', '2', '2', '0'})  // ExifVersion
        .Ascii(Dir::Exif, 0x9003, "2004:07:15 13:45:09")  // DateTimeOriginal
        .Rational(Dir::Exif, 0x9204, {{0, 3}}, 10)  // ExposureBias
        .Short(Dir::Exif, 0x9209, {16})  // Flash
        .Rational(Dir::Exif, 0x920A, {{58, 10}})  // FocalLength
        .Undefined(Dir::Exif, 0x9286, Text(std::string_view("ASCII\0\0\0A comment", 17)))  // UserComment
        .Undefined(Dir::Exif, 0xA000, {'0', '1', '0', '0'})  // FlashpixVersion
        .Short(Dir::Exif, 0xA001, {1})  // ColorSpace
        .Long(Dir::Exif, 0xA002, {640})  // PixelXDimension
        .Long(Dir::Exif, 0xA003, {480})  // PixelYDimension
        .Ascii(Dir::Interop, 0x0001, "R98")  // InteroperabilityIndex
        .Undefined(Dir::Interop, 0x0002, {'0', '1', '0', '0'})  // InteroperabilityVersion
        .Short(Dir::First, 0x0103, {6})  // thumbnail Compression: JPEG
        .Rational(Dir::First, 0x011A, {{72, 1}})  // thumbnail XResolution
        .Rational(Dir::First, 0x011B, {{72, 1}})
        .Short(Dir::First, 0x0128, {2})
        .Thumbnail(JpegBytes().Frame(16, 12).Build());
    if (withGps) {
        t.Byte(Dir::Gps, 0x0000, {2, 2, 0, 0})  // GPSVersionID
            .Ascii(Dir::Gps, 0x0001, "N")  // GPSLatitudeRef
            .Rational(Dir::Gps, 0x0002, {{48, 1}, {51, 1}, {2962, 100}})  // GPSLatitude
            .Ascii(Dir::Gps, 0x0003, "E")  // GPSLongitudeRef
            .Rational(Dir::Gps, 0x0004, {{2, 1}, {17, 1}, {4020, 100}});  // GPSLongitude
    }
    return t;
}

}  // namespace ovrel::imaging::fixtures
