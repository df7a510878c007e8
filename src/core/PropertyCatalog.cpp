/*
 * Builds the tables of properties an image browser can show and turns one image's values into
 * display text and into a sort order. The live tables from EXIFProperties and EXIFPropertyGroups
 * start as copies of defaults that are built once, on first call. FormatValue answers the file ids
 * from the image info itself and every other id from its metadata item, read through
 * bounds-checked helpers that throw TFormatFailure; it catches every exception and returns empty
 * text instead. Compare and CompareItems order two images by one id; for metadata ids, an image
 * lacking the item sorts last in either direction, and unreadable values count as zero or as
 * equal.
 */
#include "core/PropertyCatalog.h"

#include "toolkit/SysUtils.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ovrel::core {

using namespace ovrel::toolkit;

namespace {

// Each group is a distinct single bit, so the "All Properties" group's 0xFF contains every one of
// them, GroupOther's 0x80 included.
constexpr std::uint16_t GroupFile = 0x01;
constexpr std::uint16_t GroupCamera = 0x02;
constexpr std::uint16_t GroupPhoto = 0x04;
constexpr std::uint16_t GroupOther = 0x80;

// Tags with a display rule of their own.
constexpr std::uint32_t TagBitsPerSample = 258;
constexpr std::uint32_t TagOrientation = 274;
constexpr std::uint32_t TagSamplesPerPixel = 277;
constexpr std::uint32_t TagXResolution = 282;
constexpr std::uint32_t TagYResolution = 283;
constexpr std::uint32_t TagResolutionUnit = 296;
constexpr std::uint32_t TagDateTime = 306;
constexpr std::uint32_t TagExposureTime = 33434;
constexpr std::uint32_t TagFNumber = 33437;
constexpr std::uint32_t TagExposureProgram = 34850;
constexpr std::uint32_t TagDateTimeOriginal = 36867;
constexpr std::uint32_t TagDateTimeDigitized = 36868;
constexpr std::uint32_t TagAperture = 37378;
constexpr std::uint32_t TagExposureBias = 37380;
constexpr std::uint32_t TagMaxAperture = 37381;
constexpr std::uint32_t TagMeteringMode = 37383;
constexpr std::uint32_t TagLightSource = 37384;
constexpr std::uint32_t TagFlash = 37385;
constexpr std::uint32_t TagColorSpace = 40961;
constexpr std::uint32_t TagFocalXResolution = 41486;
constexpr std::uint32_t TagFocalYResolution = 41487;
constexpr std::uint32_t TagFocalResolutionUnit = 41488;
constexpr std::uint32_t TagSensingMethod = 41495;

// Rows come out in the listed order; FindEXIFProperty returns the first row of an id, so that
// order also decides which row is found.
TEXIFPropertyInfos MakeDefaultProperties()
{
    // Every row gets 0 and 100 in its third and sixth fields; only id, caption, group, column,
    // alignment and editable differ. Five rows have columns 0 to 4 (File Name, Focal Length,
    // Exposure Time, Aperture, Flash); all others have -1.
    auto row = [](std::uint32_t id, const char* caption, std::uint16_t group, std::int32_t column,
                  std::uint8_t alignment, std::uint8_t editable) {
        return TEXIFPropertyInfo{id, group, 0, caption, column, 100, alignment, editable};
    };
    const std::uint8_t L = AlignLeft, R = AlignRight, C = AlignCenter;
    return TEXIFPropertyInfos{
        row(PropertyIdFileName, "File Name", GroupFile, 0, L, 0),
        row(PropertyIdFileLocation, "File Location", GroupFile, -1, L, 0),
        row(PropertyIdFileSize, "File Size", GroupFile, -1, R, 0),
        row(PropertyIdFileFormat, "File Format", GroupFile, -1, C, 0),
        row(PropertyIdDimension, "Dimension", GroupFile, -1, R, 0),
        row(PropertyIdResolution, "Resolution", GroupFile, -1, R, 0),
        row(PropertyIdFileColorSpace, "File Color Space", GroupFile, -1, C, 0),
        row(PropertyIdPixelFormat, "Pixel Format", GroupFile, -1, C, 0),
        row(TagModel, "Camera Model", GroupCamera, -1, L, 1),
        row(TagMake, "Camera Manufacturer", GroupCamera, -1, L, 1),
        row(TagSensingMethod, "Sensor Type", GroupCamera, -1, L, 0),
        row(TagFocalResolutionUnit, "Focal Resolution Unit", GroupCamera, -1, C, 0),
        row(TagFocalXResolution, "Focal X Resolution", GroupCamera, -1, R, 0),
        row(TagFocalYResolution, "Focal Y Resolution", GroupCamera, -1, R, 0),
        row(305, "Software", GroupCamera, -1, L, 0),
        row(TagExposureTime, "Exposure Time", GroupPhoto, 2, R, 0),
        row(TagExposureBias, "Exposure Bias", GroupPhoto, -1, R, 0),
        row(TagExposureProgram, "Exposure Program", GroupPhoto, -1, C, 0),
        row(TagFNumber, "F Number", GroupPhoto, -1, R, 0),
        row(TagFocalLength, "Focal Length", GroupPhoto, 1, R, 0),
        row(PropertyId35mmEquivalent, "35mm Equivalent", GroupPhoto, -1, R, 0),
        row(TagAperture, "Aperture", GroupPhoto, 3, R, 0),
        row(TagMaxAperture, "Max Aperture", GroupPhoto, -1, R, 0),
        row(37377, "Shutter Speed", GroupPhoto, -1, R, 0),
        row(34855, "ISO Sensetivity", GroupPhoto, -1, C, 0),
        row(TagMeteringMode, "Metering Mode", GroupPhoto, -1, C, 0),
        row(TagLightSource, "White Balance", GroupPhoto, -1, C, 0),
        row(TagFlash, "Flash", GroupPhoto, 4, C, 0),
        row(TagExifVersion, "Exif Version", GroupOther, -1, C, 0),
        row(800, "Title", GroupOther, -1, L, 1),
        row(315, "Artist", GroupOther, -1, L, 1),
        row(33432, "Copyright", GroupOther, -1, L, 1),
        row(270, "Description", GroupOther, -1, L, 1),
        row(TagUserComment, "Comment", GroupOther, -1, L, 1),
        row(TagDateTime, "Date Time", GroupOther, -1, L, 1),
        row(40964, "Audio File", GroupOther, -1, L, 0),
        row(TagDateTimeOriginal, "Date Time Original", GroupOther, -1, L, 1),
        row(TagDateTimeDigitized, "Date Time Digitized", GroupOther, -1, L, 1),
        row(297, "Page Number", GroupOther, -1, R, 0),
        row(TagOrientation, "Orientation", GroupOther, -1, C, 0),
        row(TagResolutionUnit, "Resolution Unit", GroupOther, -1, C, 0),
        row(TagXResolution, "X Resolution", GroupOther, -1, R, 0),
        row(TagYResolution, "Y Resolution", GroupOther, -1, R, 0),
        row(769, "Gamma", GroupOther, -1, R, 0),
        row(TagColorSpace, "Color Space", GroupOther, -1, C, 0),
        row(TagSamplesPerPixel, "Samples Per Pixel", GroupOther, -1, L, 0),
        row(TagBitsPerSample, "Bits Per Sample", GroupOther, -1, L, 0),
    };
}

// Thrown inside formatting for a value that cannot be shown; FormatValue turns it into the empty text.
struct TFormatFailure {};

// Turns a missing item into TFormatFailure, so a caller of FormatValue gets empty text for an
// image without that id. Find may first read a value that was left in the file, as the metadata
// list does.
const TPropertyItem& Require(const TVekImageInfo& info, std::uint32_t id)
{
    const TPropertyItem* item = info.GetMetadata().Find(id);
    if (!item)
        throw TFormatFailure{};
    return *item;
}

// Values come in the machine's byte order, element by element.
template <class T> bool TryRead(const TPropertyItem& item, std::size_t offset, T& value) noexcept
{
    // The length test comes first so that length - sizeof(T) cannot wrap around; a denominator
    // read at offset 4 thus needs a length of at least 8, and an item without a value pointer
    // reads as nothing.
    if (!item.value || item.length < sizeof(T) || offset > item.length - sizeof(T))
        return false;
    std::memcpy(&value, item.value + offset, sizeof(T));
    return true;
}

// Either the bytes at offset as a T, or TFormatFailure when they are not all there.
template <class T> T Read(const TPropertyItem& item, std::size_t offset = 0)
{
    T value{};
    if (!TryRead(item, offset, value))
        throw TFormatFailure{};
    return value;
}

std::uint16_t Code(const TPropertyItem& item) { return Read<std::uint16_t>(item); }

// Reads the numerator at offset 0 and the denominator at offset 4; for 1/250 this gives 0.004. A
// zero denominator throws rather than producing infinity.
double UnsignedRational(const TPropertyItem& item)
{
    const auto denominator = Read<std::uint32_t>(item, 4);
    if (denominator == 0)
        throw TFormatFailure{};
    return static_cast<double>(Read<std::uint32_t>(item)) / denominator;
}

// The signed form: -2/3 gives about -0.667; a zero denominator throws as in the unsigned form.
double SignedRational(const TPropertyItem& item)
{
    const auto denominator = Read<std::int32_t>(item, 4);
    if (denominator == 0)
        throw TFormatFailure{};
    return static_cast<double>(Read<std::int32_t>(item)) / denominator;
}

// A rational for ordering: unreadable values and zero denominators count as 0, so sorting raises nothing.
double RationalForOrder(const TPropertyItem& item, bool isSigned) noexcept
{
    // Only TFormatFailure can leave the two readers, so catching it is enough for the noexcept
    // promise.
    try {
        return isSigned ? SignedRational(item) : UnsignedRational(item);
    } catch (const TFormatFailure&) {
        return 0.0;
    }
}

// A value too short to hold a T stays the zero-initialized T, so sorting puts unreadable values
// with zeros instead of raising.
template <class T> T ValueForOrder(const TPropertyItem& item) noexcept
{
    T value{};
    (void)TryRead(item, 0, value);
    return value;
}

// The value bytes up to the first zero byte, never past the length.
std::string_view ZeroTerminated(const TPropertyItem& item) noexcept
{
    if (!item.value)
        return {};
    // memchr is bounded by length, so a value with no zero byte yields all length bytes and
    // nothing past them.
    const auto* end = static_cast<const std::uint8_t*>(std::memchr(item.value, 0, item.length));
    const std::size_t size = end ? static_cast<std::size_t>(end - item.value) : item.length;
    return {reinterpret_cast<const char*>(item.value), size};
}

// At most the first four bytes before any zero; the bytes '0','2','3','0' give "0230".
std::string VersionText(const TPropertyItem& item)
{
    std::string_view text = ZeroTerminated(item);
    return ToDisplayText(text.substr(0, 4));
}

// Gives -1, 0 or 1: Sign(-5) is -1, Sign(0.0) is 0. Comparators return only these.
template <class T> int Sign(T value) noexcept { return (value > T{}) - (value < T{}); }

// Only item1 missing sorts it after item2, whatever the direction: the caller negates descending results.
int MissingOrder(bool has1, bool has2, bool descending) noexcept
{
    // Both present falls through to the real comparison; both missing counts as equal.
    if (has1 == has2)
        return 0;
    // Ascending with only item2 missing gives -1, so item1 comes first; descending negates here
    // and the caller negates again, so the missing one still goes last.
    const int result = has1 ? -1 : 1;
    return descending ? -result : result;
}

// Picks the text of code - first when the code lies in [first, first + count); with first 1, code
// 3 gives the third text and codes 0 or 9 give otherwise. A value too short for a code throws.
std::string CodeText(const TPropertyItem& item, std::initializer_list<const char*> texts, int first,
                     const char* otherwise)
{
    const int code = Code(item);
    if (code >= first && code < first + static_cast<int>(texts.size()))
        return *(texts.begin() + (code - first));
    return otherwise;
}

// Codes not listed, 0 among them, all show as "Auto".
std::string LightSourceText(std::uint16_t code)
{
    switch (code) {
    case 1: return "Daylight";
    case 2: return "Flourescent";
    case 3: return "Tungsten";
    case 17: return "Standard Light A";
    case 18: return "Standard Light B";
    case 19: return "Standard Light C";
    case 20: return "D55";
    case 21: return "D65";
    case 22: return "D75";
    default: return "Auto";
    }
}

// Whole seconds and longer show as a decimal: 2/1 gives "2 sec". Shorter times reduce to 1/x when
// the denominator divides exactly: 10/1250 gives "1/125 sec", while 3/1000 stays "3/1000 sec". A
// zero numerator throws because it cannot be divided by.
std::string ExposureTimeText(const TPropertyItem& item)
{
    const auto numerator = Read<std::uint32_t>(item);
    const auto denominator = Read<std::uint32_t>(item, 4);
    if (denominator == 0)
        throw TFormatFailure{};
    if (numerator >= denominator)
        return Format("%g sec", {static_cast<double>(numerator) / denominator});
    if (numerator == 0)
        throw TFormatFailure{};
    if (denominator % numerator != 0)
        return Format("%d/%d sec", {numerator, denominator});
    return Format("1/%d sec", {denominator / numerator});
}

// The density needs the unit item too; without it the whole value throws. Unit 2 gives "dpi", 3
// "dpc", any other code no word: 300/1 with unit 2 gives "300 dpi".
std::string DensityText(const TVekImageInfo& info, const TPropertyItem& item, std::uint32_t unitId)
{
    const std::uint16_t unit = Code(Require(info, unitId));
    const char* word = unit == 2 ? "dpi" : unit == 3 ? "dpc" : "";
    return Format("%.0f ", {UnsignedRational(item)}) + word;
}

// The value goes through TypedText first, so a non-text type or an unreadable value reaches the
// parser as empty text and fails there.
std::string DateText(const TPropertyItem& item, const TVekImageInfoFormat& format)
{
    TDateTime date = 0;
    // A date that does not exist (cameras write zeros when unset) has no text to show.
    if (!TryParseExifDateTime(format.TypedText(&item), date))
        throw TFormatFailure{};
    return FormatDateTime("c", date);
}

// Only the first element of a numeric item is shown; types not listed give empty text without
// throwing, while an unreadable value throws.
std::string TypedTextOrThrow(const TPropertyItem& item)
{
    switch (item.type) {
    case imaging::PropertyTagTypeByte: return IntToStr(Read<std::uint8_t>(item));
    case imaging::PropertyTagTypeASCII:
    case imaging::PropertyTagTypeUndefined: return ToDisplayText(ZeroTerminated(item));
    case imaging::PropertyTagTypeShort: return IntToStr(Read<std::uint16_t>(item));
    case imaging::PropertyTagTypeLong: return IntToStr(Read<std::uint32_t>(item));
    case imaging::PropertyTagTypeSLONG: return IntToStr(Read<std::int32_t>(item));
    case imaging::PropertyTagTypeRational: return Format("%f", {UnsignedRational(item)});
    case imaging::PropertyTagTypeSRational: return Format("%f", {SignedRational(item)});
    default: return {};
    }
}

// The text a comparison orders by: a user comment by its text, other texts by their bytes.
std::string OrderingText(const TVekImageInfo& info, const TPropertyItem& item)
{
    // An undefined-type user comment would compare by its 8-byte prefix if taken as bytes;
    // decoding it compares the text a user sees.
    if (item.id == TagUserComment && item.type == imaging::PropertyTagTypeUndefined)
        return UserCommentText(item.Bytes(), info.GetMetadataBigEndian());
    return std::string(ZeroTerminated(item));
}

// The name and the folder (with its delimiter) of a path, as views: sorting compares them many times.
std::string_view NamePart(std::string_view path) noexcept
{
    // With no delimiter the whole path is the name and the folder is empty; otherwise the folder
    // keeps the last delimiter and the name is what follows it.
    const std::size_t slash = path.rfind(PathDelim);
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string_view FolderPart(std::string_view path) noexcept
{
    const std::size_t slash = path.rfind(PathDelim);
    return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash + 1);
}

}  // namespace

// Built once on first call and never changed; it is the source the live table is copied from.
const TEXIFPropertyInfos& DefaultEXIFProperties()
{
    static const TEXIFPropertyInfos defaults = MakeDefaultProperties();
    return defaults;
}

const TEXIFPropertyGroups& DefaultEXIFPropertyGroups()
{
    // The first group's mask 0xFF holds all four group bits.
    static const TEXIFPropertyGroups defaults{
        TEXIFPropertyGroup{0xFF, 0, "All Properties"},
        TEXIFPropertyGroup{GroupFile, 0, "File Properties"},
        TEXIFPropertyGroup{GroupCamera, 0, "Camera Properties"},
        TEXIFPropertyGroup{GroupPhoto, 0, "Photographic Properties"},
        TEXIFPropertyGroup{GroupOther, 0, "Other Properties"},
    };
    return defaults;
}

// A copy of the defaults made on first call; changes to it leave DefaultEXIFProperties as it was
// and are seen by FindEXIFProperty and by every later caller.
TEXIFPropertyInfos& EXIFProperties()
{
    static TEXIFPropertyInfos live = DefaultEXIFProperties();
    return live;
}

TEXIFPropertyGroups& EXIFPropertyGroups()
{
    static TEXIFPropertyGroups live = DefaultEXIFPropertyGroups();
    return live;
}

const TEXIFPropertyInfo* FindEXIFProperty(std::uint32_t id)
{
    // A linear scan of the live table; the pointer returned points into that table, not into the
    // defaults.
    for (const TEXIFPropertyInfo& row : EXIFProperties())
        if (row.Id == id)
            return &row;
    return nullptr;
}

std::string ColorSpaceText(std::uint32_t imageFlags)
{
    // Only the bits kept by the 0xFF0 mask choose the text, so other flags in imageFlags do not
    // matter; a combination matching none of the listed flags gives empty text.
    switch (imageFlags & 0xFF0) {
    case imaging::ImageFlagsColorSpaceRGB: return "RGB";
    case imaging::ImageFlagsColorSpaceCMYK: return "CMYK";
    case imaging::ImageFlagsColorSpaceGRAY: return "GRAY";
    case imaging::ImageFlagsColorSpaceYCBCR: return "YCBCR";
    case imaging::ImageFlagsColorSpaceYCCK: return "YCCK";
    default: return {};
    }
}

// A format not listed gives empty text, which also sorts first in Compare's case-insensitive
// comparison.
std::string FormatText(const imaging::GUID& rawFormat)
{
    if (rawFormat == imaging::ImageFormatBMP)
        return "BMP";
    if (rawFormat == imaging::ImageFormatGIF)
        return "GIF";
    if (rawFormat == imaging::ImageFormatJPEG)
        return "JPEG";
    if (rawFormat == imaging::ImageFormatPNG)
        return "PNG";
    if (rawFormat == imaging::ImageFormatTIFF)
        return "TIFF";
    if (rawFormat == imaging::ImageFormatEXIF)
        return "EXIF";
    return {};
}

// Pixel formats not listed give 0, so FormatValue shows "0 bit" for them.
int BitsPerPixel(imaging::PixelFormat pixelFormat)
{
    switch (pixelFormat) {
    case imaging::PixelFormat1bppIndexed: return 1;
    case imaging::PixelFormat4bppIndexed: return 4;
    case imaging::PixelFormat8bppIndexed: return 8;
    case imaging::PixelFormat16bppGrayScale:
    case imaging::PixelFormat16bppRGB555:
    case imaging::PixelFormat16bppRGB565:
    case imaging::PixelFormat16bppARGB1555: return 16;
    case imaging::PixelFormat24bppRGB: return 24;
    case imaging::PixelFormat32bppRGB:
    case imaging::PixelFormat32bppARGB:
    case imaging::PixelFormat32bppPARGB: return 32;
    case imaging::PixelFormat48bppRGB: return 48;
    case imaging::PixelFormat64bppARGB:
    case imaging::PixelFormat64bppPARGB: return 64;
    default: return 0;
    }
}

std::string UserCommentText(std::span<const std::uint8_t> value, bool bigEndian)
{
    constexpr std::size_t PrefixSize = 8;
    static constexpr std::uint8_t Unicode[PrefixSize] = {'U', 'N', 'I', 'C', 'O', 'D', 'E', 0};
    // Shorter than its 8-byte prefix, a comment has no text at all.
    if (value.size() < PrefixSize)
        return {};
    std::span<const std::uint8_t> body = value.subspan(PrefixSize);
    // Any prefix other than the Unicode one is read as single bytes after the prefix, up to the
    // first zero or the end.
    if (std::memcmp(value.data(), Unicode, PrefixSize) != 0) {
        const auto end = std::find(body.begin(), body.end(), std::uint8_t{0});
        return ToDisplayText(
            std::string_view(reinterpret_cast<const char*>(body.data()), static_cast<std::size_t>(end - body.begin())));
    }
    // The image layer hands undefined bytes over as the file holds them: in the order of the file's Exif
    // structure, unless a byte-order mark says otherwise. (Guessing from the zero bytes fails for text
    // without any, such as Cyrillic or Japanese.)
    if (body.size() >= 2 && ((body[0] == 0xFE && body[1] == 0xFF) || (body[0] == 0xFF && body[1] == 0xFE))) {
        // A mark overrides the byte order passed in and is dropped from the text: FE FF 00 41
        // decodes big-endian to "A".
        bigEndian = body[0] == 0xFE;
        body = body.subspan(2);
    }
    std::u16string text;
    // Stops at a zero unit; a final odd byte is ignored, since i + 1 must still lie inside the
    // body.
    for (std::size_t i = 0; i + 1 < body.size(); i += 2) {
        const auto unit =
            static_cast<char16_t>(bigEndian ? (body[i] << 8) | body[i + 1] : body[i] | (body[i + 1] << 8));
        if (unit == 0)
            break;
        text.push_back(unit);
    }
    return Utf16ToUtf8(text);
}

// The focal-length factor table is owned by this formatter and lives as long as it does.
TVekImageInfoFormat::TVekImageInfoFormat() : FFactorTable(std::make_unique<TReducedFocalLengthFactorTable>()) {}

TVekImageInfoFormat::~TVekImageInfoFormat() = default;

// Never throws: a null item or any failure while reading gives empty text.
std::string TVekImageInfoFormat::TypedText(const TPropertyItem* item) const
{
    if (!item)
        return {};
    try {
        return TypedTextOrThrow(*item);
    } catch (...) {
        return {};
    }
}

// The file ids take their values from the image info and need no metadata item; every other id
// must have its item, or Require throws. The catch-all at the end turns any exception, from
// formatting, from a missing item or from a deferred read, into empty text.
std::string TVekImageInfoFormat::FormatValue(const TVekImageInfo& info, std::uint32_t id)
{
    try {
        switch (id) {
        case PropertyIdFileName: return ExtractFileName(info.GetFileName());
        case PropertyIdFileLocation: return ExtractFileDir(info.GetFileName());
        case PropertyIdFileSize: return Format("%.0n", {static_cast<double>(info.GetFileSize())});
        case PropertyIdFileFormat: return FormatText(info.GetRawFormat());
        case PropertyIdFileColorSpace: return ColorSpaceText(info.GetImageFlags());
        case PropertyIdPixelFormat: return Format("%d bit", {BitsPerPixel(info.GetPixelFormat())});
        case PropertyIdDimension: return Format("%d x %d", {info.GetWidth(), info.GetHeight()});
        case PropertyIdResolution:
            return Format("%d x %d dpi", {Round(info.GetHorizontalResolution()), Round(info.GetVerticalResolution())});
        // A result of 0, whether for a missing focal length or a factor of 0, shows as "Not
        // Defined" instead of "0 mm".
        case PropertyId35mmEquivalent: {
            const double equivalent = Get35mmEquivalent(info);
            return equivalent != 0 ? Format("%f mm", {equivalent}) : "Not Defined";
        }
        default: break;
        }
        const TPropertyItem& item = Require(info, id);
        switch (id) {
        case TagOrientation:
            return CodeText(item,
                            {"Top-Left", "Top-Right", "Bottom-Right", "Bottom-Left", "Left-Top", "Right-Top",
                             "Right-Bottom", "Left-Bottom"},
                            1, "Not Defined");
        case TagResolutionUnit:
        // The two units share one code table starting at 2: 2 is "inch", 3 is "cm", anything else
        // "Not Defined".
        case TagFocalResolutionUnit: return CodeText(item, {"inch", "cm"}, 2, "Not Defined");
        case TagXResolution:
        case TagYResolution: return DensityText(info, item, TagResolutionUnit);
        case TagFocalXResolution:
        case TagFocalYResolution: return DensityText(info, item, TagFocalResolutionUnit);
        case TagDateTime:
        case TagDateTimeOriginal:
        case TagDateTimeDigitized: return DateText(item, *this);
        case TagExposureTime: return ExposureTimeText(item);
        case TagFNumber: return Format("F%.1f", {UnsignedRational(item)});
        // An APEX value of 5/1 gives 2 to the 2.5, about 5.66, shown as "F5.7".
        case TagAperture:
        case TagMaxAperture:
            // Stored as APEX values: the f-number is 2 to the half of it.
            return Format("F%.1f", {std::exp2(UnsignedRational(item) / 2)});
        case TagExposureBias: {
            // Values beyond plus or minus 100 show as "EV0.0"; -2/3 shows as "EV-0.7".
            double bias = SignedRational(item);
            if (bias < -100 || bias > 100)
                bias = 0;
            return Format("EV%.1f", {bias});
        }
        case TagExposureProgram:
            return CodeText(item,
                            {"Manual", "Normal", "Aperture Priority", "Shutter Priority", "Creative", "Action",
                             "Portrait", "Landscape"},
                            1, "Not Defined");
        case TagMeteringMode:
            return CodeText(item, {"Average", "Center Weighted Average", "Spot", "MultiSpot", "Pattern", "Partial"}, 1,
                            "Not Defined");
        case TagLightSource: return LightSourceText(Code(item));
        // Only the lowest bit of the code decides; 0x19 shows "Fired" and 0x10 "Not Fired".
        case TagFlash: return (Code(item) & 1) ? "Fired" : "Not Fired";
        case TagFocalLength: return TypedTextOrThrow(item) + " mm";
        case TagColorSpace: return Code(item) == 1 ? "sRGB" : "Uncalibrated";
        // This table starts at code 2, so code 1 gives "Not Defined" and code 8 the last text.
        case TagSensingMethod:
            return CodeText(item,
                            {"One-chip Color Area Sensor", "Two-chip Color Area Sensor", "Three-chip Color Area Sensor",
                             "Color Sequential Area Sensor", "Bilinear Sensor", "Trilinear Sensor",
                             "Color Sequential Linear Sensor"},
                            2, "Not Defined");
        case TagExifVersion: return VersionText(item);
        // A user comment of another type is shown like any plain item.
        case TagUserComment:
            if (item.type == imaging::PropertyTagTypeUndefined)
                return UserCommentText(item.Bytes(), info.GetMetadataBigEndian());
            return TypedTextOrThrow(item);
        default: return TypedTextOrThrow(item);
        }
    } catch (...) {
        return {};
    }
}

// Make and model come through FormatValue, so a missing or unreadable one reaches the factor table
// as empty text. A bad focal length, such as a zero denominator, gives 0 instead of throwing.
double TVekImageInfoFormat::Get35mmEquivalent(const TVekImageInfo& info)
{
    const TPropertyItem* focalLength = info.GetMetadata().Find(TagFocalLength);
    if (!focalLength)
        return 0;
    try {
        const float factor = FFactorTable->GetFactor(FormatValue(info, TagMake), FormatValue(info, TagModel));
        return factor * UnsignedRational(*focalLength);
    } catch (const TFormatFailure&) {
        return 0;
    }
}

TDateTime TVekImageInfoFormat::GetDate(const TVekImageInfo& info, std::uint32_t id) const
{
    return ParseExifDateTime(TypedText(info.GetMetadata().Find(id)));
}

int TVekImageInfoFormat::Compare(const TVekImageInfo& info1, const TVekImageInfo& info2, bool descending,
                                 std::uint32_t id)
{
    // Every branch sets result for ascending order; the single negation at the end makes it
    // descending.
    int result = 0;
    switch (id) {
    case TagExifVersion:
    case TagUserComment: {
        const TPropertyItem* item1 = info1.GetMetadata().Find(id);
        const TPropertyItem* item2 = info2.GetMetadata().Find(id);
        // Only these two ids and the default branch check for missing items; the file ids compare
        // values that every image info supplies.
        if (!item1 || !item2)
            result = MissingOrder(item1, item2, descending);
        else if (id == TagExifVersion)
            result = Sign(CompareStr(VersionText(*item1), VersionText(*item2)));
        else
            result = Sign(CompareStr(OrderingText(info1, *item1), OrderingText(info2, *item2)));
        break;
    }
    case PropertyId35mmEquivalent: {
        const double first = Get35mmEquivalent(info1);
        // Images without an equivalent compare as 0, so they sort among the smallest rather than
        // last.
        result = Sign(first - Get35mmEquivalent(info2));
        break;
    }
    case PropertyIdResolution: {
        const double product1 = static_cast<double>(info1.GetHorizontalResolution()) * info1.GetVerticalResolution();
        const double product2 = static_cast<double>(info2.GetHorizontalResolution()) * info2.GetVerticalResolution();
        // The difference of the two dpi products is rounded before its sign is taken, so products
        // less than 0.5 apart compare as equal.
        result = Sign(std::nearbyint(product1 - product2));
        break;
    }
    case PropertyIdDimension:
        // The products are formed in 64 bits so that large widths times heights do not overflow
        // int.
        result = Sign(static_cast<std::int64_t>(info1.GetWidth()) * info1.GetHeight() -
                      static_cast<std::int64_t>(info2.GetWidth()) * info2.GetHeight());
        break;
    case PropertyIdPixelFormat:
        result = Sign(BitsPerPixel(info1.GetPixelFormat()) - BitsPerPixel(info2.GetPixelFormat()));
        break;
    case PropertyIdFileColorSpace:
        // Case-insensitive comparison of the texts; unknown color spaces give empty text and come
        // first ascending.
        result = Sign(CompareText(ColorSpaceText(info1.GetImageFlags()), ColorSpaceText(info2.GetImageFlags())));
        break;
    case PropertyIdFileFormat:
        result = Sign(CompareText(FormatText(info1.GetRawFormat()), FormatText(info2.GetRawFormat())));
        break;
    case PropertyIdFileSize: result = Sign(info1.GetFileSize() - info2.GetFileSize()); break;
    case PropertyIdFileLocation:
        // Compares folders only, delimiter included, case ignored; paths with no delimiter have an
        // empty folder.
        result = Sign(CompareText(FolderPart(info1.GetFileName()), FolderPart(info2.GetFileName())));
        break;
    case PropertyIdFileName:
        result = Sign(CompareText(NamePart(info1.GetFileName()), NamePart(info2.GetFileName())));
        break;
    default: result = CompareItems(info1.GetMetadata().Find(id), info2.GetMetadata().Find(id), descending); break;
    }
    return descending ? -result : result;
}

// Items of different types are compared as their raw bytes up to the first zero, since their
// numbers cannot be compared directly.
int TVekImageInfoFormat::CompareItems(const TPropertyItem* item1, const TPropertyItem* item2, bool descending) const
{
    if (!item1 || !item2)
        return MissingOrder(item1, item2, descending);
    if (item1->type != item2->type)
        return Sign(CompareStr(ZeroTerminated(*item1), ZeroTerminated(*item2)));
    switch (item1->type) {
    case imaging::PropertyTagTypeByte:
        return Sign(ValueForOrder<std::uint8_t>(*item1) - ValueForOrder<std::uint8_t>(*item2));
    case imaging::PropertyTagTypeShort:
        return Sign(ValueForOrder<std::uint16_t>(*item1) - ValueForOrder<std::uint16_t>(*item2));
    case imaging::PropertyTagTypeLong:
        // Widened to 64 bits before subtracting, so the difference of two unsigned 32-bit values
        // cannot wrap and flip the sign.
        return Sign(static_cast<std::int64_t>(ValueForOrder<std::uint32_t>(*item1)) -
                    ValueForOrder<std::uint32_t>(*item2));
    case imaging::PropertyTagTypeSLONG:
        return Sign(static_cast<std::int64_t>(ValueForOrder<std::int32_t>(*item1)) -
                    ValueForOrder<std::int32_t>(*item2));
    case imaging::PropertyTagTypeRational:
    case imaging::PropertyTagTypeSRational: {
        const bool isSigned = item1->type == imaging::PropertyTagTypeSRational;
        // Both items share a type here, so one signedness flag serves both; unreadable values and
        // zero denominators count as 0.
        return Sign(RationalForOrder(*item1, isSigned) - RationalForOrder(*item2, isSigned));
    }
    case imaging::PropertyTagTypeASCII:
    case imaging::PropertyTagTypeUndefined: return Sign(CompareStr(ZeroTerminated(*item1), ZeroTerminated(*item2)));
    // Types not listed compare as equal, leaving the order to whatever sorted before.
    default: return 0;
    }
}

// One formatter, made on first call and shared by every caller, factor table included.
TVekImageInfoFormat& ImageInfoFormat()
{
    static TVekImageInfoFormat format;
    return format;
}

}  // namespace ovrel::core
