// Camera-shaped JPEG folders for the folder-read benchmarks, and the external readers they are compared with.
#include "CameraFolder.h"

#include "imaging/TestSupport.h"

#include <fcntl.h>
#include <malloc.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <random>

namespace ovrel::bench {

namespace {

using imaging::fixtures::Bytes;
using imaging::fixtures::Dir;
using imaging::fixtures::JpegBytes;
using imaging::fixtures::TiffBytes;

// Draws one value from low to high with both ends included, so Between(random, 30, 50) can return
// 30 or 50. Each call consumes the shared generator, so the order of calls fixes every later draw.
std::size_t Between(std::mt19937& random, std::size_t low, std::size_t high)
{
    return std::uniform_int_distribution<std::size_t>(low, high)(random);
}

// Where a maker note's directory starts and what its offsets count from.
enum class NoteBase {
    Block,  // the Exif block's header, as Canon, Sony and Panasonic write them
    Note,  // the note's own start (Fujifilm, Olympus)
    InnerHeader  // a TIFF header of its own after the prefix (Nikon)
};

// The shape of one camera's files: its make and model texts, the byte order of its TIFF blocks,
// the bytes written before its maker note's directory, and where the note's offsets count from.
struct TCamera {
    const char* Make;
    const char* Model;
    bool BigEndian;
    std::string_view NotePrefix;
    NoteBase Base;
};

using namespace std::string_view_literals;
// The cameras are taken in turn by file index, so file i uses entry i % 8, and each layout of
// maker note appears in every folder of eight or more files.
const TCamera Cameras[] = {
    {"Canon", "Canon EOS 5D Mark IV", false, ""sv, NoteBase::Block},
    {"NIKON CORPORATION", "NIKON D850", true, "Nikon\0\x02\x10\0\0"sv, NoteBase::InnerHeader},
    {"SONY", "ILCE-7M3", false, "SONY DSC \0\0\0"sv, NoteBase::Block},
    {"FUJIFILM", "X-T4", false, "FUJIFILM\x0C\0\0\0"sv, NoteBase::Note},
    {"OLYMPUS CORPORATION", "E-M1MarkIII", false, "OLYMPUS\0II\x03\0"sv, NoteBase::Note},
    {"Panasonic", "DC-G9", false, "Panasonic\0\0\0"sv, NoteBase::Block},
    {"Canon", "Canon EOS R6", false, ""sv, NoteBase::Block},
    {"NIKON CORPORATION", "NIKON Z 6_2", true, "Nikon\0\x02\x10\0\0"sv, NoteBase::InnerHeader},
};

// A maker note of size bytes: the camera's prefix, then a directory of 30 to 50 entries (numbers, texts and
// blobs, the last one filling the note up) with their values behind it. blockAt is where the note lies in the
// Exif block, for the layouts whose offsets count from the block's header.
Bytes MakerNote(const TCamera& camera, std::size_t size, std::uint32_t blockAt, unsigned seed)
{
    // The note has its own generator, so its entries depend only on the seed. Building it twice
    // with one seed gives the same bytes apart from the offsets that blockAt shifts.
    std::mt19937 random(seed);
    const bool big = camera.BigEndian;
    Bytes note(camera.NotePrefix.begin(), camera.NotePrefix.end());
    // Writes in the camera's byte order: with big set, 0x1234 becomes 12 34, otherwise 34 12.
    const auto put16 = [big](Bytes& out, std::size_t at, std::uint32_t v) {
        out[at] = static_cast<std::uint8_t>(big ? v >> 8 : v);
        out[at + 1] = static_cast<std::uint8_t>(big ? v : v >> 8);
    };
    const auto put32 = [big](Bytes& out, std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (big ? 24 - 8 * i : 8 * i));
    };
    // The value added to a position inside the note to give the offset that is stored. With a
    // block base it is the note's place in the block; with a note base it is zero.
    std::int64_t base = camera.Base == NoteBase::Block ? blockAt : 0;
    if (camera.Base == NoteBase::InnerHeader) {
        // For an inner header, offsets count from that header's first byte, which lies just after
        // the prefix. A prefix of 10 bytes gives -10, so the directory at note position 18 is
        // stored as 8.
        base = -static_cast<std::int64_t>(note.size());
        // The inner TIFF header: two byte-order letters, the number 42, then 8 as the offset of
        // its directory, which follows right after these eight bytes.
        note.insert(note.end(), {static_cast<std::uint8_t>(big ? 'M' : 'I'), static_cast<std::uint8_t>(big ? 'M' : 'I'),
                                 0, 0, 0, 0, 0, 0});
        put16(note, note.size() - 6, 42);
        put32(note, note.size() - 4, 8);
    }

    const auto count = static_cast<std::uint16_t>(Between(random, 30, 50));
    const std::size_t dirAt = note.size();
    // Room for the count, 12 bytes per entry and a zero next-directory offset. Values are appended
    // behind this, so every value offset lies past the directory.
    note.resize(dirAt + 2 + 12 * std::size_t{count} + 4, 0);
    put16(note, dirAt, count);
    // Entry tags run from 1 to count in order, which keeps the directory sorted by tag.
    for (std::uint16_t k = 0; k < count; ++k) {
        const std::size_t at = dirAt + 2 + 12 * std::size_t{k};
        std::uint16_t type = 7;
        Bytes value;
        std::uint32_t elements = 0;
        if (k + 1 == count) {  // the filler
            // Sizes the filler so that the note ends close to size bytes. With size 5120 and a
            // note of 3000 bytes so far, it gets 5120 - 3002 = 2118 bytes. If the note already
            // reaches size - 8 or more, the filler is only 8 bytes and the note comes out longer
            // than size.
            const std::size_t used = note.size() + 2;
            elements = static_cast<std::uint32_t>(size > used + 8 ? size - used : 8);
            value.assign(elements, 0);
            for (std::size_t i = 0; i < value.size(); ++i)
                value[i] = static_cast<std::uint8_t>(i * 7 + 3);
        } else {
            // Entries cycle through shorts, longs, texts and bytes, using the TIFF type codes 3,
            // 4, 2 and 7. A text holds its terminating zero in its count.
            switch (k % 4) {
            case 0:  // shorts, as camera settings arrays are
                type = 3;
                elements = static_cast<std::uint32_t>(Between(random, 1, 40));
                value.assign(2 * elements, 0);
                for (std::uint32_t i = 0; i < elements; ++i)
                    put16(value, 2 * i, static_cast<std::uint32_t>(random() % 1000));
                break;
            case 1:
                type = 4;
                elements = static_cast<std::uint32_t>(Between(random, 1, 8));
                value.assign(4 * elements, 0);
                for (std::uint32_t i = 0; i < elements; ++i)
                    put32(value, 4 * i, static_cast<std::uint32_t>(random()));
                break;
            case 2: {
                type = 2;
                const std::string text = "Firmware " + std::to_string(random() % 100) + "." + std::to_string(k);
                value.assign(text.begin(), text.end());
                value.push_back(0);
                elements = static_cast<std::uint32_t>(value.size());
                break;
            }
            default:
                elements = static_cast<std::uint32_t>(Between(random, 16, 200));
                value.assign(elements, static_cast<std::uint8_t>(k));
                break;
            }
        }
        put16(note, at, static_cast<std::uint32_t>(k + 1));
        put16(note, at + 2, type);
        put32(note, at + 4, elements);
        // Values of four bytes or less sit in the entry's own offset field. Larger ones, such as
        // the filler, which is always at least 8 bytes, are stored behind the directory.
        if (value.size() <= 4) {
            std::copy(value.begin(), value.end(), note.begin() + static_cast<std::ptrdiff_t>(at + 8));
        } else {
            // Pads to an even position before an outside value, so every stored offset is even.
            if (note.size() % 2)
                note.push_back(0);
            put32(note, at + 8, static_cast<std::uint32_t>(static_cast<std::int64_t>(note.size()) + base));
            note.insert(note.end(), value.begin(), value.end());
        }
    }
    return note;
}

// One camera JPEG of its own shape. A file's head: everything before the scan data.
struct TCameraJpeg {
    // The bytes before the scan data, together with the length the file is later stretched to on
    // disk.
    Bytes Head;
    std::size_t FileSize = 0;
};

// All draws come from the caller's generator in a fixed order: note size, thumbnail size, note
// seed, the shuffle and the number of optional entries dropped. A fixed seed therefore gives the
// same folder with the same standard library.
TCameraJpeg MakeCameraJpeg(std::mt19937& random, int index)
{
    const TCamera& camera = Cameras[static_cast<std::size_t>(index) % std::size(Cameras)];
    // Room for the 19 characters of the stamp and its terminator. Index 13 gives 2023:02:14
    // 13:13:31.
    char stamp[20];
    std::snprintf(stamp, sizeof stamp, "2023:%02d:%02d %02d:%02d:%02d", 1 + index % 12, 1 + index % 28, index % 24,
                  index % 60, index * 7 % 60);
    const std::size_t noteSize = Between(random, 5 * 1024, 30 * 1024);
    const std::size_t thumbnailSize = Between(random, 5 * 1024, 10 * 1024);
    const auto noteSeed = static_cast<unsigned>(random());

    // Between 7 and 16 of these are left out, so that the files differ in their entries.
    std::vector<std::function<void(TiffBytes&)>> optional = {
        [](TiffBytes& t) { t.Ascii(Dir::Ifd0, 0x013B, "A. Photographer"); },  // Artist
        [](TiffBytes& t) { t.Ascii(Dir::Ifd0, 0x8298, "(c) 2023"); },  // Copyright
        [](TiffBytes& t) { t.Short(Dir::Exif, 0x8830, {2}); },  // SensitivityType
        [](TiffBytes& t) {
            t.Rational(Dir::Exif, 0x9102, {{4, 1}});
        },  // CompressedBitsPerPixel
        [](TiffBytes& t) { t.Ascii(Dir::Exif, 0x9290, "42"); },  // SubSecTime
        [](TiffBytes& t) { t.Ascii(Dir::Exif, 0x9291, "42"); },  // SubSecTimeOriginal
        [](TiffBytes& t) { t.Ascii(Dir::Exif, 0x9292, "42"); },  // SubSecTimeDigitized
        [](TiffBytes& t) { t.Short(Dir::Exif, 0xA401, {0}); },  // CustomRendered
        [](TiffBytes& t) {
            t.Rational(Dir::Exif, 0xA404, {{1, 1}});
        },  // DigitalZoomRatio
        [](TiffBytes& t) { t.Short(Dir::Exif, 0xA405, {50}); },  // FocalLengthIn35mmFilm
        [](TiffBytes& t) { t.Ascii(Dir::Exif, 0xA431, "0123456789"); },  // BodySerialNumber
        [](TiffBytes& t) { t.Ascii(Dir::Exif, 0xA434, "24-70mm F2.8"); },  // LensModel
        [](TiffBytes& t) { t.Short(Dir::Gps, 0x0005, {0}); },  // GPSAltitudeRef
        [](TiffBytes& t) {
            t.Rational(Dir::Gps, 0x0006, {{5120, 10}});
        },  // GPSAltitude
        [](TiffBytes& t) {
            t.Rational(Dir::Gps, 0x0007, {{10, 1}, {20, 1}, {30, 1}});
        },  // GPSTimeStamp
        [](TiffBytes& t) { t.Ascii(Dir::Gps, 0x001D, "2023:05:17"); },  // GPSDateStamp
    };
    // 16 optional entries are shuffled and 7 to 16 are dropped, so each file keeps 0 to 9 of them
    // in a random choice.
    std::shuffle(optional.begin(), optional.end(), random);
    optional.resize(optional.size() - Between(random, 7, 16));
    // A frame with empty scan data is measured first. Its scan data is then padded so that the
    // whole thumbnail is exactly thumbnailSize bytes, which is at least 5 KB and well above the
    // bare frame.
    const Bytes thumbnail = [&] {
        const Bytes frame = JpegBytes().Frame(160, 120).ScanData({}).Build();
        return JpegBytes().Frame(160, 120).ScanData(Bytes(thumbnailSize - frame.size(), 0x55)).Build();
    }();

    // Builds the Exif block with the given note and reports through noteAt where the note's value
    // lies in the block.
    const auto build = [&](const Bytes& note, std::uint32_t* noteAt) {
        TiffBytes t(camera.BigEndian);
        for (const auto& add : optional)
            add(t);
        t.Ascii(Dir::Ifd0, 0x010F, camera.Make)  // Make
            .Ascii(Dir::Ifd0, 0x0110, camera.Model)  // Model
            .Short(Dir::Ifd0, 0x0112, {1})  // Orientation
            .Rational(Dir::Ifd0, 0x011A, {{300, 1}})  // XResolution
            .Rational(Dir::Ifd0, 0x011B, {{300, 1}})  // YResolution
            .Short(Dir::Ifd0, 0x0128, {2})  // ResolutionUnit
            .Ascii(Dir::Ifd0, 0x0131, "Firmware 1.2.3")  // Software
            .Ascii(Dir::Ifd0, 0x0132, stamp)  // DateTime
            .Short(Dir::Ifd0, 0x0213, {2})  // YCbCrPositioning
            .Rational(Dir::Exif, 0x829A, {{1, 50 + static_cast<std::uint32_t>(index % 4000)}})  // ExposureTime
            .Rational(Dir::Exif, 0x829D, {{71, 10}})  // FNumber
            .Short(Dir::Exif, 0x8822, {3})  // ExposureProgram
            .Short(Dir::Exif, 0x8827, {static_cast<std::uint16_t>(100 << (index % 6))})  // ISO
            .Undefined(Dir::Exif, 0x9000, {'0', '2', '3', '1'})  // ExifVersion
            .Ascii(Dir::Exif, 0x9003, stamp)  // DateTimeOriginal
            .Ascii(Dir::Exif, 0x9004, stamp)  // DateTimeDigitized
            .Undefined(Dir::Exif, 0x9101, {1, 2, 3, 0})  // ComponentsConfiguration
            .Rational(Dir::Exif, 0x9201, {{6643856, 1000000}}, 10)  // ShutterSpeedValue
            .Rational(Dir::Exif, 0x9202, {{565625, 100000}})  // ApertureValue
            .Rational(Dir::Exif, 0x9204, {{0xFFFFFFFE, 3}}, 10)  // ExposureBiasValue
            .Rational(Dir::Exif, 0x9205, {{3, 1}})  // MaxApertureValue
            .Short(Dir::Exif, 0x9207, {5})  // MeteringMode
            .Short(Dir::Exif, 0x9208, {0})  // LightSource
            .Short(Dir::Exif, 0x9209, {16})  // Flash
            .Rational(Dir::Exif, 0x920A, {{35 + static_cast<std::uint32_t>(index % 50), 1}})  // FocalLength
            .Undefined(Dir::Exif, 0x927C, note)  // MakerNote
            .Undefined(Dir::Exif, 0x9286,
                       [] {  // UserComment
                           Bytes comment(264, ' ');
                           std::copy_n("ASCII\0\0\0", 8, comment.begin());
                           return comment;
                       }())
            .Undefined(Dir::Exif, 0xA000, {'0', '1', '0', '0'})  // FlashpixVersion
            .Short(Dir::Exif, 0xA001, {1})  // ColorSpace
            .Long(Dir::Exif, 0xA002, {6000})  // PixelXDimension
            .Long(Dir::Exif, 0xA003, {4000})  // PixelYDimension
            .Rational(Dir::Exif, 0xA20E, {{6000000, 1439}})  // FocalPlaneXResolution
            .Rational(Dir::Exif, 0xA20F, {{4000000, 958}})  // FocalPlaneYResolution
            .Short(Dir::Exif, 0xA210, {3})  // FocalPlaneResolutionUnit
            .Short(Dir::Exif, 0xA217, {2})  // SensingMethod
            .Undefined(Dir::Exif, 0xA300, {3})  // FileSource
            .Undefined(Dir::Exif, 0xA301, {1})  // SceneType
            .Short(Dir::Exif, 0xA402, {0})  // ExposureMode
            .Short(Dir::Exif, 0xA403, {0})  // WhiteBalance
            .Short(Dir::Exif, 0xA406, {0})  // SceneCaptureType
            .Byte(Dir::Gps, 0x0000, {2, 3, 0, 0})  // GPSVersionID
            .Ascii(Dir::Gps, 0x0001, "N")  // GPSLatitudeRef
            .Rational(Dir::Gps, 0x0002, {{48, 1}, {51, 1}, {3012, 100}})  // GPSLatitude
            .Ascii(Dir::Gps, 0x0003, "E")  // GPSLongitudeRef
            .Rational(Dir::Gps, 0x0004, {{2, 1}, {21, 1}, {744, 100}})  // GPSLongitude
            .Ascii(Dir::Interop, 0x0001, "R98")  // InteroperabilityIndex
            .Undefined(Dir::Interop, 0x0002, {'0', '1', '0', '0'})  // InteroperabilityVersion
            .Short(Dir::First, 0x0103, {6})  // Compression: JPEG
            .Rational(Dir::First, 0x011A, {{72, 1}})  // XResolution
            .Rational(Dir::First, 0x011B, {{72, 1}})  // YResolution
            .Short(Dir::First, 0x0128, {2})  // ResolutionUnit
            .Thumbnail(thumbnail);
        Bytes block = t.Build();
        *noteAt = t.ValueOffset(Dir::Exif, 0x927C);
        return block;
    };
    // The note's place depends only on the sizes before it: a first build finds it, the second uses it.
    std::uint32_t noteAt = 0;
    (void)build(MakerNote(camera, noteSize, 0, noteSeed), &noteAt);
    // The second note has the same size as the first, so the block layout is unchanged and noteAt
    // from the first build is also the place of this note. Its block-based offsets are then
    // correct.
    Bytes block = build(MakerNote(camera, noteSize, noteAt, noteSeed), &noteAt);

    // Cameras reserve room in the segment; what no entry points at is never read.
    const std::size_t segment = std::max(Between(random, 20 * 1024, 60 * 1024), block.size() + 10);
    // The 10 bytes are the segment marker, its length field and the six-byte Exif header, so the
    // APP1 segment takes segment bytes in all. The zero bytes added here are never pointed at.
    block.resize(segment - 10, 0);
    Bytes app1{'E', 'x', 'i', 'f', 0, 0};
    app1.insert(app1.end(), block.begin(), block.end());
    TCameraJpeg file;
    // The head ends with 4096 bytes of scan data and the end marker. The file is then stretched to
    // 2 to 6 MB, so readers meet real file sizes.
    file.Head = JpegBytes().Segment(0xE1, app1).Frame(6000, 4000).ScanData(Bytes(4096, 0x55)).Build();
    file.FileSize = Between(random, 2 * 1024 * 1024, 6 * 1024 * 1024);
    return file;
}

}  // namespace

// Builds count files named IMG_100000.JPG upward in a folder named by count and process id, so
// folders of different sizes and different runs do not share a path.
TCameraFolder::TCameraFolder(int count)
    : FPath(std::filesystem::temp_directory_path() /
            ("ovrel-camera-" + std::to_string(count) + "-" + std::to_string(::getpid()))),
      FCount(count)
{
    // Clears anything left at this path, so the folder holds only the files listed in FFiles.
    std::filesystem::remove_all(FPath);
    std::filesystem::create_directories(FPath);
    // A fixed seed makes file i the same in every folder, so the 2,000-file folder matches the
    // first 2,000 files of the 20,000-file one.
    std::mt19937 random(2000);
    for (int i = 0; i < count; ++i) {
        const TCameraJpeg file = MakeCameraJpeg(random, i);
        std::string name = (FPath / ("IMG_" + std::to_string(100000 + i) + ".JPG")).string();
        imaging::fixtures::WriteFile(name, file.Head);
        std::filesystem::resize_file(name, file.FileSize);  // a hole up to the end, no disk blocks
        FHeadBytes += file.Head.size() - 4096 - 2;  // without the scan data and the end marker
        FFiles.push_back(std::move(name));
    }
}

TCameraFolder::~TCameraFolder()
{
    // Removal errors are dropped because a destructor must not throw.
    std::error_code ignored;
    std::filesystem::remove_all(FPath, ignored);
}

// Asks the kernel to drop each file's cached pages, then checks only the first page of each.
// Returns false if a file cannot be opened or any first page is still cached.
bool TCameraFolder::EvictFromPageCache() const
{
    bool evicted = true;
    for (const std::string& name : FFiles) {
        const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        (void)::fdatasync(fd);  // written pages stay cached until they reached the disk
        (void)::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        // Mapping without touching the page does not read it in, so mincore reports whether the
        // page was still cached before this check.
        constexpr std::size_t Page = 4096;
        if (void* map = ::mmap(nullptr, Page, PROT_READ, MAP_SHARED, fd, 0); map != MAP_FAILED) {
            unsigned char resident = 0;
            if (::mincore(map, Page, &resident) == 0 && (resident & 1) != 0)
                evicted = false;
            ::munmap(map, Page);
        }
        ::close(fd);
    }
    return evicted;
}

// Heap bytes in use from glibc: bytes held in ordinary allocated blocks plus those in blocks
// mapped on their own. Callers take differences between two calls.
std::int64_t HeapInUse()
{
    const struct mallinfo2 info = ::mallinfo2();
    return static_cast<std::int64_t>(info.uordblks + info.hblkhd);
}

// Processor time of every thread of the process, so a read spread over several threads can count
// more seconds than the wall clock.
double ProcessSeconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The second field of statm is the resident page count, which is multiplied by the page size. If
// the file cannot be read, the result is 0.
std::int64_t ResidentBytes()
{
    std::int64_t pages = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return resident * ::sysconf(_SC_PAGESIZE);
}

// Times each candidate reader that the shell can find on every JPEG of the folder and returns the
// quickest. It returns nothing when no candidate ran.
std::optional<TReaderRun> FastestExternalReader(const TCameraFolder& folder)
{
    // Each prints every item it knows of every file, maker notes decoded; a reader that is missing is skipped.
    struct TCandidate {
        const char* Name;
        const char* Command;
    };
    static constexpr TCandidate Candidates[] = {{"exiv2", "exiv2 -q -pa"}};
    std::optional<TReaderRun> fastest;
    for (const TCandidate& candidate : Candidates) {
        // command -v exits nonzero when the shell cannot find the program, and then the candidate
        // is skipped without being timed.
        const std::string probe = std::string("command -v ") + candidate.Name + " > /dev/null 2>&1";
        if (std::system(probe.c_str()) != 0)
            continue;
        // The single quotes keep a path with spaces as one word. The glob hands every file to one
        // process.
        const std::string run =
            "cd '" + folder.Path().string() + "' && " + candidate.Command + " *.JPG > /dev/null 2>&1";
        const auto start = std::chrono::steady_clock::now();
        const int status = std::system(run.c_str());
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        // -1 means no shell could be started, and 126 or more means the command could not be run.
        // A lower exit status still counts, since a reader may complain about single files.
        if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) >= 126)
            continue;  // not run at all
        if (!fastest || took.count() < fastest->Seconds)
            fastest = TReaderRun{candidate.Name, took.count()};
    }
    return fastest;
}

// One folder per count is built on first use and kept until the program ends. Benchmarks that use
// the same count therefore share the same files and write them only once.
const TCameraFolder& SharedCameraFolder(int count)
{
    static std::map<int, std::unique_ptr<TCameraFolder>> folders;
    auto& folder = folders[count];
    if (!folder)
        folder = std::make_unique<TCameraFolder>(count);
    return *folder;
}

// The first run of the reader is discarded and the second is kept, so the files are cached in both
// runs. The result, including having no reader, is remembered per folder, and the reader runs at
// most twice for each folder.
std::optional<TReaderRun> ExternalReaderOn(const TCameraFolder& folder)
{
    static std::map<const TCameraFolder*, std::optional<TReaderRun>> runs;
    if (auto it = runs.find(&folder); it != runs.end())
        return it->second;
    (void)FastestExternalReader(folder);
    return runs[&folder] = FastestExternalReader(folder);
}

}  // namespace ovrel::bench
