#pragma once
// "exif-ovrel --self-check": the program started for real but without showing its window, reporting where it
// found its files. For packagers and the install test: it proves that an installed copy finds its languages
// and its help from where it stands.

#include <ostream>

namespace ovrel::app {

/// Starts the program as usual (its configuration included), switches to each language through the language
/// menu and writes, line by line: "program", "configuration" and "languages" with their paths; then for each
/// language "language <id> <name>", one "caption <text>" per menu item, panel, button and dialog caption the
/// user meets, and "help <file>" (or "help missing: <name>"); then it exits through File > Exit. Returns 0 when
/// languages were found and every one has its help, else 1.
int RunSelfCheck(std::ostream& out);

}  // namespace ovrel::app
