// libFuzzer target: the XML import of a document from anywhere a user picks one, applied to a small photo
// whose file it rewrites. The photo is written afresh for each input, so every run starts from the same image.

#include "app/XmlExchange.h"
#include "RunFolder.h"
#include "imaging/TestSupport.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using namespace ovrel::imaging::fixtures;

const std::filesystem::path& Folder()
{
    static const ovrel::fuzz::TRunFolder folder("ovrel-xml-fuzz");
    return folder.Path();
}

const Bytes& Photo()
{
    static const Bytes photo = JpegBytes().Exif(CameraExif(false).Build()).Frame(8, 8).Build();
    return photo;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string document = (Folder() / "photo.xml").string();
    const std::string photo = (Folder() / "photo.jpg").string();
    WriteFile(document, Bytes(data, data + size));
    WriteFile(photo, Photo());
    ovrel::core::TVekImageInfo info(photo);
    try {
        ovrel::app::ImportXml(document, info);
    } catch (const ovrel::toolkit::Exception&) {
        // refused: the photo is left as it was
    }
    return 0;
}
