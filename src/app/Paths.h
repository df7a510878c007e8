#pragma once
// Where the program finds its files: the executable, its data folders (languages and help) and its
// configuration file.

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ovrel::app {

/// The full path of the running executable, however long; empty when the system cannot tell.
[[nodiscard]] std::string ExecutableFileName();

/// The folders the program reads its own files from, in the order they are searched, each with a trailing '/':
/// exeFolder itself (the build tree, or a copy of the program with its files beside it), then the installed data
/// folder exeFolder + "../share/exif-ovrel/". Empty when exeFolder is.
[[nodiscard]] std::vector<std::string> DataFolders(std::string_view exeFolder);

/// DataFolders of the running executable.
[[nodiscard]] std::vector<std::string> DataFolders();

/// The first data folder that holds the sub-folder sub (without slashes around it), as that folder with a trailing
/// '/'; the first data folder's when none holds it (empty without any).
[[nodiscard]] std::string FindDataFolder(std::span<const std::string> dataFolders, std::string_view sub);

/// The files that may show the help named helpFile, in the order they are tried. A ".chm" name (the program's
/// own is its path with ".chm") stands first for the HTML page of the same name, then for itself. An absolute
/// name is tried as it stands, then by its file name in the "Help" folder of each data folder; a relative name
/// (as a language file gives it) only in those folders.
[[nodiscard]] std::vector<std::string> HelpFileCandidates(std::string_view helpFile,
                                                          std::span<const std::string> dataFolders);

/// The first of HelpFileCandidates that is a file, or empty.
[[nodiscard]] std::string FindHelpFile(std::string_view helpFile, std::span<const std::string> dataFolders);

/// FindHelpFile in the running executable's data folders.
[[nodiscard]] std::string FindHelpFile(std::string_view helpFile);

/// The folder for the configuration file, with a trailing '/': exeFolder when it is a writable folder,
/// else xdgConfigHome + "exif-ovrel/" (or home + ".config/exif-ovrel/" when xdgConfigHome is empty or
/// relative). Empty when none of them can be used.
[[nodiscard]] std::string ChooseConfigFolder(std::string_view exeFolder, std::string_view xdgConfigHome,
                                             std::string_view home);

/// ChooseConfigFolder for the running executable and the environment.
[[nodiscard]] std::string ConfigFolder();

/// The configuration file: the executable's name with the extension ".cfg", in ConfigFolder.
[[nodiscard]] std::string ConfigFileName();

}  // namespace ovrel::app
