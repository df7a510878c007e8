// libFuzzer target: the language files of a folder as the localiser finds, merges and applies them. The input
// is up to two files (split at its first zero byte), so one may be a shared file or a second file of the same
// language; every language they declare is applied, and texts of the program's tables are looked up through
// their parents.

#include "app/Localizer.h"
#include "RunFolder.h"

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace {

const std::filesystem::path& Folder()
{
    static const ovrel::fuzz::TRunFolder folder("ovrel-language-fuzz");
    return folder.Path();
}

void Write(const std::filesystem::path& file, std::string_view bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace ovrel::app;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find('\0');
    Write(Folder() / "a.ini", input.substr(0, split));
    Write(Folder() / "b.ini", split == std::string_view::npos ? std::string_view() : input.substr(split + 1));

    TVekLocalizer localizer(Folder().string());
    std::size_t found = 0;
    for (int i = 0; i < localizer.GetLanguageCount(); ++i) {
        localizer.SetLanguage(localizer.GetLanguageItem(i)->LangId);
        for (const char* section : {"Common", "ExifGroups", "ExifProperties", "Language"}) {
            const TVekLocalizedStrings& table = localizer.GetStrings(section);
            // A few of the table's own ids, through its parents: as many as a window asks for, not all.
            for (int line = 0; line < table.GetCount() && line < 16; ++line) {
                const std::string name = table.GetName(line);
                int id = 0;
                (void)std::from_chars(name.data(), name.data() + name.size(), id);
                std::string text;
                found += FindString(table, id, text) ? text.size() : 0;
            }
        }
    }
    localizer.SetLanguage(0);
    return found == static_cast<std::size_t>(-1) ? 1 : 0;
}
