/*
 * Works out the program's file locations on Linux. The executable's path comes from the
 * /proc/self/exe link. The data folders, help candidates and configuration folder are chosen by
 * functions that take their inputs as arguments, and thin wrappers feed them the executable's
 * folder and the HOME and XDG_CONFIG_HOME variables.
 */
#include "app/Paths.h"

#include "toolkit/SysUtils.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <unistd.h>

using namespace ovrel::toolkit;

namespace ovrel::app {

std::string ExecutableFileName()
{
    std::error_code error;
    // The error_code overload does not throw: any failure yields an empty path.
    const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : path.string();
}

std::vector<std::string> DataFolders(std::string_view exeFolder)
{
    if (exeFolder.empty())
        return {};
    const std::string own = IncludeTrailingPathDelimiter(exeFolder);
    // Normalised, so that messages and the help's address read "/usr/share/..." rather than "/usr/bin/../share/...".
    std::string installed = std::filesystem::path(own + "../share/exif-ovrel/").lexically_normal().string();
    // Example: exeFolder "/usr/bin" gives "/usr/bin/" and then "/usr/share/exif-ovrel/".
    return {own, IncludeTrailingPathDelimiter(installed)};
}

std::vector<std::string> DataFolders() { return DataFolders(ExtractFilePath(ExecutableFileName())); }

std::string FindDataFolder(std::span<const std::string> dataFolders, std::string_view sub)
{
    for (const std::string& folder : dataFolders)
        if (DirectoryExists(folder + std::string(sub)))
            return folder;
    // When no folder holds sub, the first folder is returned anyway; an empty list gives an empty
    // string.
    return dataFolders.empty() ? std::string() : dataFolders.front();
}

std::vector<std::string> HelpFileCandidates(std::string_view helpFile, std::span<const std::string> dataFolders)
{
    std::vector<std::string> names;
    if (helpFile.empty())
        return names;
    const std::string given(helpFile);
    // Example: "/opt/eo/eo.chm" with data folders "/opt/eo/" and "/usr/share/exif-ovrel/" gives
    // six candidates. The first three are "/opt/eo/eo.html", "/opt/eo/Help/eo.html" and
    // "/usr/share/exif-ovrel/Help/eo.html", followed by the same three for "eo.chm".
    if (SameText(ExtractFileExt(given), ".chm"))
        names.push_back(ChangeFileExt(given, ".html"));
    names.push_back(given);
    std::vector<std::string> candidates;
    for (const std::string& name : names) {
        const bool absolute = name.front() == '/';
        if (absolute)
            candidates.push_back(name);
        const std::string inFolder = absolute ? ExtractFileName(name) : name;
        for (const std::string& folder : dataFolders)
            candidates.push_back(folder + "Help/" + inFolder);
    }
    return candidates;
}

std::string FindHelpFile(std::string_view helpFile, std::span<const std::string> dataFolders)
{
    for (const std::string& candidate : HelpFileCandidates(helpFile, dataFolders))
        if (FileExists(candidate))
            return candidate;
    return {};
}

std::string FindHelpFile(std::string_view helpFile) { return FindHelpFile(helpFile, DataFolders()); }

std::string ChooseConfigFolder(std::string_view exeFolder, std::string_view xdgConfigHome, std::string_view home)
{
    if (!exeFolder.empty()) {
        const std::string folder = IncludeTrailingPathDelimiter(exeFolder);
        // The folder must exist and be writable and searchable by this process.
        if (DirectoryExists(folder) && ::access(folder.c_str(), W_OK | X_OK) == 0)
            return folder;
    }
    // Relative values are ignored, as the base directory rules ask.
    if (!xdgConfigHome.empty() && xdgConfigHome.front() == '/')
        return IncludeTrailingPathDelimiter(xdgConfigHome) + "exif-ovrel/";
    if (!home.empty() && home.front() == '/')
        return IncludeTrailingPathDelimiter(home) + ".config/exif-ovrel/";
    return {};
}

std::string ConfigFolder()
{
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    // An unset variable becomes an empty string, which ChooseConfigFolder skips.
    return ChooseConfigFolder(ExtractFilePath(ExecutableFileName()), xdg ? xdg : "", home ? home : "");
}

std::string ConfigFileName()
{
    const std::string folder = ConfigFolder();
    if (folder.empty())
        return {};
    std::string name = ExtractFileName(ExecutableFileName());
    if (name.empty())
        name = "exif-ovrel";
    // Example: executable "/opt/eo/eo" and folder "/home/user/.config/exif-ovrel/" give
    // "/home/user/.config/exif-ovrel/eo.cfg".
    return folder + ChangeFileExt(name, ".cfg");
}

}  // namespace ovrel::app
