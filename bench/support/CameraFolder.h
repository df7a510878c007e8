#pragma once
// Folders of JPEGs shaped like camera files, and the command-line metadata readers to compare their reading with.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace ovrel::bench {

/// count camera JPEGs in a fresh folder, removed with it. Each file has 55 to 65 entries over IFD0, Exif, GPS,
/// interoperability and the first IFD, a maker note of 5 to 30 KB in its camera's own layout, a thumbnail of 5 to
/// 10 KB, an Exif segment of 20 to 60 KB, the tables, a 6000 x 4000 frame and a size of 2 to 6 MB. The scan data
/// is a hole of zeros: listing a folder reads only the headers, and 20,000 such files take little disk space.
class TCameraFolder {
public:
    explicit TCameraFolder(int count);
    ~TCameraFolder();
    TCameraFolder(const TCameraFolder&) = delete;
    TCameraFolder& operator=(const TCameraFolder&) = delete;

    [[nodiscard]] const std::filesystem::path& Path() const noexcept { return FPath; }
    [[nodiscard]] int GetCount() const noexcept { return FCount; }
    [[nodiscard]] const std::vector<std::string>& Files() const noexcept { return FFiles; }
    /// Bytes before each file's scan data: what a reader of its metadata may need.
    [[nodiscard]] std::size_t HeadBytes() const noexcept { return FHeadBytes; }

    /// Drops the files' pages from the page cache, so that the next read comes from the disk; false when the
    /// system kept some (the folder then lies on a file system held in memory).
    bool EvictFromPageCache() const;

private:
    std::filesystem::path FPath;
    int FCount = 0;
    std::vector<std::string> FFiles;
    std::size_t FHeadBytes = 0;
};

/// One command-line reader run over every file of a folder, printing every item it knows.
struct TReaderRun {
    std::string Name;
    double Seconds = 0;
};

/// Heap bytes in use, as the allocator counts them over all its arenas (its bookkeeping included).
[[nodiscard]] std::int64_t HeapInUse();
/// Processor time of the whole process so far, every thread's together, in seconds.
[[nodiscard]] double ProcessSeconds();
/// Bytes of the process that are in memory.
[[nodiscard]] std::int64_t ResidentBytes();

/// The fastest of the command-line metadata readers found on this machine, run once over the folder's files
/// (output discarded); nullopt when none is installed or it failed.
[[nodiscard]] std::optional<TReaderRun> FastestExternalReader(const TCameraFolder& folder);

/// A folder of count camera JPEGs, written on first use and kept for the rest of the run.
[[nodiscard]] const TCameraFolder& SharedCameraFolder(int count);
/// FastestExternalReader over the folder, run once per folder after a run that warms the cache as our reads are.
[[nodiscard]] std::optional<TReaderRun> ExternalReaderOn(const TCameraFolder& folder);

}  // namespace ovrel::bench
