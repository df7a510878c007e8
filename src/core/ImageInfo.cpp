/*
 * Reads one image file into TVekImageInfo: its size, load status, facts (format, size, resolution,
 * byte order of the metadata) and metadata items, and gives these out by index, where the first
 * PseudoPropertyCount indexes are pseudo-properties counting down from PropertyIdFileName. A save
 * reopens the file, brings in the values a listing left in it, applies the edited metadata, writes
 * through the encoder whose MIME type matches the file name's extension, and then refreshes the
 * facts from the new file. The listing constructor keeps only values of at most 256 bytes or those
 * a catalogue property shows. Helpers read and write the "YYYY:MM:DD hh:mm:ss" date text the items
 * use.
 */
#include "core/ImageInfo.h"

#include "core/PropertyCatalog.h"
#include "toolkit/SysUtils.h"

#include <algorithm>
#include <cstdio>

namespace ovrel::core {

using namespace ovrel::toolkit;

TThumbnailCanvas::~TThumbnailCanvas() = default;

// In "YYYY:MM:DD hh:mm:ss" the year is taken from positions 1 to 4, the month from 6 and 7, and so
// on up to the seconds at 18 and 19; TryEncodeDateTime then rejects impossible values such as
// month 13.
bool TryParseExifDateTime(std::string_view text, TDateTime& value)
{
    // The characters at 1-based position and count, as Copy takes them, without a string of their own.
    const auto field = [text](std::size_t position, std::size_t count) {
        // A position past the end gives an empty view; substr shortens a count that runs over the
        // end.
        return position > text.size() ? std::string_view() : text.substr(position - 1, count);
    };
    const int year = StrToInt(field(1, 4));
    const int month = StrToInt(field(6, 2));
    const int day = StrToInt(field(9, 2));
    const int hour = StrToInt(field(12, 2));
    const int minute = StrToInt(field(15, 2));
    const int second = StrToInt(field(18, 2));
    return TryEncodeDateTime(year, month, day, hour, minute, second, 0, value);
}

TDateTime ParseExifDateTime(std::string_view text)
{
    TDateTime result = 0;
    if (TryParseExifDateTime(text, result))
        return result;
    // A date that cannot be read becomes the current time.
    return Now();
}

std::string FormatExifDateTime(TDateTime dateTime)
{
    // Fixed ':' separators: the locale's time separator must not reach a value stored in the file.
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millisecond = 0;
    DecodeDateTime(dateTime, year, month, day, hour, minute, second, millisecond);
    char text[64];
    std::snprintf(text, sizeof text, "%04d:%02d:%02d %02d:%02d:%02d", year, month, day, hour, minute, second);
    std::string result(text);
    // The stored ASCII value carries its terminating zero: the 19 characters become 20 bytes.
    result.push_back('\0');
    return result;
}

std::string MimeTypeOfFileName(std::string_view fileName)
{
    // A name without an extension gives no MIME type, which SaveReplacing turns into
    // UnknownImageFormat.
    const std::string extension = LowerCase(ExtractFileExt(fileName));
    if (extension.empty())
        return {};
    return imaging::ContentTypeOfExtension(extension);  // the image layer knows the built-in types
}

namespace {

// Values a listed image leaves in its file: those too long to be worth keeping for every image of a folder,
// unless a catalogue property shows them.
const imaging::ValueLimit& ListingLimit()
{
    // Built once on first use: the sorted ids of every catalogue row, whose values are kept
    // whatever their length.
    static const imaging::ValueLimit limit = [] {
        imaging::ValueLimit result;
        result.Largest = 256;  // a maker note or a thumbnail is far longer; a user comment fits, and is shown anyway
        for (const TEXIFPropertyInfo& row : DefaultEXIFProperties())
            result.Needed.push_back(row.Id);
        std::sort(result.Needed.begin(), result.Needed.end());
        return result;
    }();
    return limit;
}

}  // namespace

// Keeps every value (an empty ValueLimit) and measures the file itself; the next constructor does
// the same but hands the opened image back to the caller.
TVekImageInfo::TVekImageInfo(std::string fileName)
{
    std::unique_ptr<imaging::Image> image;
    Open(std::move(fileName), image, std::nullopt, imaging::ValueLimit{});
}

TVekImageInfo::TVekImageInfo(std::string fileName, std::unique_ptr<imaging::Image>& image)
{
    Open(std::move(fileName), image, std::nullopt, imaging::ValueLimit{});
}

// The size comes from the caller's listing, and the listing limit leaves long values in the file.
TVekImageInfo::TVekImageInfo(std::string fileName, std::int64_t fileSize)
{
    std::unique_ptr<imaging::Image> image;
    Open(std::move(fileName), image, fileSize, ListingLimit());
}

TVekImageInfo::~TVekImageInfo() = default;

void TVekImageInfo::Open(std::string fileName, std::unique_ptr<imaging::Image>& image,
                         std::optional<std::int64_t> fileSize, const imaging::ValueLimit& limit)
{
    FFileName = std::move(fileName);
    // A negative size given is stored as 0.
    if (fileSize)
        FFileSize = std::max<std::int64_t>(0, *fileSize);
    else
        ReadFileSize();
    // Metadata is cleared before the open, so a file that fails to open leaves no items from an
    // earlier one.
    FMetadata.Clear();
    image = imaging::Image::FromFile(FFileName, limit);
    ReadAttributes(*image);
}

void TVekImageInfo::ReadFileSize()
{
    // A file that cannot be measured is one the image layer cannot read either; its status says so.
    FFileSize = std::max<std::int64_t>(0, FileSizeOf(FFileName));
}

void TVekImageInfo::ReadAttributes(const imaging::Image& image)
{
    // On a failed load only the status changes: the facts and the cleared metadata are not
    // touched.
    FLoadStatus = image.GetLastStatus();
    if (FLoadStatus != imaging::Status::Ok)
        return;
    ReadFacts(image);
    FMetadata.LoadFromImage(image);
}

void TVekImageInfo::ReadFacts(const imaging::Image& image)
{
    FRawFormat = image.GetRawFormat();
    FImageFlags = image.GetFlags();
    FPixelFormat = image.GetPixelFormat();
    FWidth = image.GetWidth();
    FHeight = image.GetHeight();
    FHorizontalResolution = image.GetHorizontalResolution();
    FVerticalResolution = image.GetVerticalResolution();
    FMetadataBigEndian = image.IsMetadataBigEndian();
}

// Index 0 is PropertyIdFileName, index 1 is PropertyIdFileName minus 1, and so on; from
// PseudoPropertyCount on, indexes map to metadata items, and anything out of range gives
// PropertyIdNone.
std::uint32_t TVekImageInfo::GetPropertyId(int index) const
{
    if (index < 0)
        return PropertyIdNone;
    if (index < PseudoPropertyCount)
        return PropertyIdFileName - static_cast<std::uint32_t>(index);
    const int item = index - PseudoPropertyCount;
    if (item >= FMetadata.Count())
        return PropertyIdNone;
    return FMetadata.GetId(item);
}

bool TVekImageInfo::HasProperty(std::uint32_t id) const noexcept
{
    // The pseudo-properties always exist; the 35 mm equivalent is derived and exists only when
    // focal length, make and model are all present.
    if (id >= PropertyIdResolution && id <= PropertyIdFileName)
        return true;
    if (id == PropertyId35mmEquivalent)
        return FMetadata.Has(TagFocalLength) && FMetadata.Has(TagMake) && FMetadata.Has(TagModel);
    return FMetadata.Has(id);
}

std::string TVekImageInfo::GetPropertyText(std::uint32_t id) const
{
    if (!HasProperty(id))
        return {};
    return ImageInfoFormat().FormatValue(*this, id);
}

std::string TVekImageInfo::GetPropertyCaption(std::uint32_t id) const
{
    const TEXIFPropertyInfo* row = FindEXIFProperty(id);
    if (!row || !HasProperty(id))
        return {};
    return row->Caption;
}

TDateTime TVekImageInfo::GetPropertyDate(std::uint32_t id) const
{
    // A missing property, like an unreadable date, gives the current time.
    if (!HasProperty(id))
        return Now();
    return ParseExifDateTime(ImageInfoFormat().TypedText(FMetadata.Find(id)));
}

void TVekImageInfo::SetPropertyText(std::uint32_t id, std::string_view text) { FMetadata.SetString(id, text); }

void TVekImageInfo::SetUserComment(std::string_view text)
{
    // Each comment starts with an 8-byte character-code block: ASCII when every byte is below
    // 0x80, otherwise UNICODE followed by UTF-16 code units.
    static constexpr std::string_view Ascii("ASCII\0\0\0", 8);
    static constexpr std::string_view Unicode("UNICODE\0", 8);
    std::vector<std::uint8_t> bytes;
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        bytes.reserve(Ascii.size() + text.size());
        bytes.insert(bytes.end(), Ascii.begin(), Ascii.end());
        bytes.insert(bytes.end(), text.begin(), text.end());
    } else {
        // Undefined bytes are written as they stand, so the code units take the block's order here.
        const std::u16string units = Utf8ToUtf16(text);
        bytes.reserve(Unicode.size() + 2 * units.size());
        bytes.insert(bytes.end(), Unicode.begin(), Unicode.end());
        for (const char16_t unit : units) {
            const auto high = static_cast<std::uint8_t>(unit >> 8);
            const auto low = static_cast<std::uint8_t>(unit & 0xFF);
            // The code unit 0x00E9 becomes 00 E9 in big-endian metadata and E9 00 in
            // little-endian.
            bytes.push_back(FMetadataBigEndian ? high : low);
            bytes.push_back(FMetadataBigEndian ? low : high);
        }
    }
    FMetadata.SetItem(TagUserComment, imaging::PropertyTagTypeUndefined, bytes);
}

void TVekImageInfo::GetPropertyItem(int index, TPropertyItem& item) const
{
    // For a pseudo-property index the item is left as it was.
    if (index < PseudoPropertyCount)
        return;
    item = FMetadata.GetItem(index - PseudoPropertyCount);
}

void TVekImageInfo::SetPropertyItem(std::uint32_t id, std::uint16_t type, std::uint32_t length, const void* bytes)
{
    FMetadata.SetItem(id, type, length, bytes);
}

void TVekImageInfo::ClearProperties() { FMetadata.Clear(); }

void TVekImageInfo::DrawThumbnail(TThumbnailCanvas& canvas, const TRect& rect, std::int32_t boxWidth,
                                  std::int32_t boxHeight)
{
    // The thumbnail is made once and kept until RefreshFromFile drops it; a failure keeps nothing,
    // so the next draw tries again.
    if (!FThumbnail) {
        const auto image = imaging::Image::FromFile(FFileName);
        if (image->GetLastStatus() == imaging::Status::Ok) {
            const TRect source = RectOfSize(image->GetWidth(), image->GetHeight());
            const TRect fitted = FitRect(source, TRect{0, 0, boxWidth, boxHeight});
            // Each side is at least one pixel, even when the fitted rectangle is empty.
            const auto width = static_cast<std::uint32_t>(std::max(1, fitted.Width()));
            const auto height = static_cast<std::uint32_t>(std::max(1, fitted.Height()));
            auto thumbnail = image->GetThumbnailImage(width, height);
            imaging::RgbaImage pixels;
            if (thumbnail && thumbnail->GetLastStatus() == imaging::Status::Ok &&
                thumbnail->Decode(pixels) == imaging::Status::Ok) {
                FThumbnail = std::move(thumbnail);
                FThumbnailPixels = std::move(pixels);
            }
        }
    }
    if (!FThumbnail)
        return;
    const TRect own = RectOfSize(FThumbnailPixels.Width, FThumbnailPixels.Height);
    // The thumbnail is drawn at its own size, centred in rect.
    canvas.DrawImage(FThumbnailPixels, CenterRect(own, rect));
}

bool TVekImageInfo::SaveToFile()
{
    // The file is opened again, so the image written holds the file's current pixels together with
    // this object's metadata.
    FUnwrittenIds.clear();
    const auto bitmap = imaging::Image::FromFile(FFileName);
    FSaveStatus = bitmap->GetLastStatus();
    if (FSaveStatus != imaging::Status::Ok)
        return false;
    // Values still in the file come from this open of it, and only when it is the file they were listed from.
    if (!FMetadata.LoadDeferredValues(*bitmap)) {
        FSaveStatus = imaging::Status::WrongState;
        return false;
    }
    // ApplyTo returns the ids the image refused; any one of them stops the save before the file is
    // touched.
    FUnwrittenIds = FMetadata.ApplyTo(*bitmap);
    if (!FUnwrittenIds.empty()) {
        FSaveStatus = imaging::Status::InvalidParameter;  // as the image refused them
        return false;
    }
    return SaveReplacing(*bitmap);
}

bool TVekImageInfo::ClearExif()
{
    FUnwrittenIds.clear();
    const auto bitmap = imaging::Image::FromFile(FFileName);
    FSaveStatus = bitmap->GetLastStatus();
    if (FSaveStatus != imaging::Status::Ok)
        return false;
    std::vector<std::uint32_t> ids;
    for (const imaging::PropertyItem& item : bitmap->GetAllPropertyItems())
        ids.push_back(item.Id);
    // With no items there is nothing to write, and the file is not rewritten.
    if (ids.empty())
        return true;  // nothing to clear
    // The last two listed items stay, and so does the thumbnail format.
    for (std::size_t i = 0; i + 2 < ids.size(); ++i)
        if (ids[i] != imaging::PropertyTagThumbnailFormat)
            (void)bitmap->RemovePropertyItem(ids[i]);
    return SaveReplacing(*bitmap);
}

bool TVekImageInfo::SaveReplacing(const imaging::Image& bitmap)
{
    const std::string mimeType = MimeTypeOfFileName(FFileName);
    const imaging::ImageCodecInfo* encoder = nullptr;
    // The MIME type is compared without regard to case; when several encoders match, the last one
    // listed is used.
    for (const imaging::ImageCodecInfo& codec : imaging::GetImageEncoders())
        if (!mimeType.empty() && SameText(codec.MimeType, mimeType))
            encoder = &codec;  // of several, the last listed
    FSaveStatus =
        encoder ? bitmap.SaveReplacing(FFileName, encoder->Clsid, &FUnwrittenIds) : imaging::Status::UnknownImageFormat;
    if (FSaveStatus != imaging::Status::Ok)
        return false;
    // After a save only the size and facts are read again; the metadata in memory is kept as it
    // was written.
    RefreshFromFile();
    return true;
}

void TVekImageInfo::RefreshFromFile()
{
    // The old thumbnail may show the image as it was before the save, so it is dropped.
    FThumbnail.reset();
    FThumbnailPixels = {};
    ReadFileSize();
    const auto image = imaging::Image::FromFile(FFileName);
    FLoadStatus = image->GetLastStatus();
    if (FLoadStatus == imaging::Status::Ok)
        ReadFacts(*image);
}

}  // namespace ovrel::core
