#include "core/ImageInfoList.h"

#include "toolkit/DateUtils.h"
#include "toolkit/SysUtils.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>

namespace ovrel::core {

using namespace ovrel::toolkit;

TVekProgress::TVekProgress() = default;
TVekProgress::~TVekProgress() = default;

void TVekProgress::Start(std::int32_t min, std::int32_t max)
{
    FState = TVekProgressState::psStarted;
    FMin = min;
    FMax = max;
    FPosition = min;
    FStartTick = GetTickCount();
    Changed();
}

void TVekProgress::SetPosition(std::int32_t value)
{
    if (FState == TVekProgressState::psFinished || FState == TVekProgressState::psCancelled)
        return;
    FState = TVekProgressState::psRunning;
    FPosition = value;
    Changed();
}

void TVekProgress::Finish()
{
    FState = TVekProgressState::psFinished;
    Changed();
}

void TVekProgress::Cancel()
{
    FState = TVekProgressState::psCancelled;
    Changed();
}

void TVekProgress::Changed() { FOnChange(this); }

TEXIFImageInfoList::TEXIFImageInfoList() = default;
TEXIFImageInfoList::~TEXIFImageInfoList() = default;

void TEXIFImageInfoList::Clear() noexcept { FItems.clear(); }

void TEXIFImageInfoList::Add(std::unique_ptr<TVekImageInfo> info) { FItems.push_back(std::move(info)); }

TVekImageInfo* TEXIFImageInfoList::GetItem(int index) const
{
    if (index < 0 || index >= GetCount())
        throw EListError(Format("List index out of bounds (%d)", {index}));
    return FItems[static_cast<std::size_t>(index)].get();
}

namespace {

struct TFound {
    std::string Name;
    std::int64_t Size;  // the search measured every file already: the images take their sizes from it
};

// Reads the images of files on worker threads, each file once, in rising order; Take hands them out one by one.
// The workers touch nothing but their own images and this object's slots, and stop and are joined when it is
// destroyed, so the caller may leave at any image (a cancel, an exception) without waiting for the rest.
class TFolderReader {
public:
    TFolderReader(std::span<const TFound> files, unsigned threads) : FFiles(files), FSlots(files.size())
    {
        if (threads == 0 || FFiles.empty())
            return;
        // The first file is read here, so that what reading makes on first use is made before the exit handler
        // is registered, and so is destroyed only after that handler has stopped the workers.
        Read(0);
        FNext.store(1, std::memory_order_relaxed);
        Register();
        FWorkers.reserve(threads);
        try {
            for (unsigned i = 0; i < threads; ++i)
                FWorkers.emplace_back([this] { Work(); });
        } catch (...) {
            Stop();  // the workers that started finish the files; none left means Take reads itself
        }
    }
    ~TFolderReader()
    {
        Stop();
        Unregister();
    }
    TFolderReader(const TFolderReader&) = delete;
    TFolderReader& operator=(const TFolderReader&) = delete;

    /// The image of file index, read by a worker or, when none runs, here; raises what its read raised.
    std::unique_ptr<TVekImageInfo> Take(std::size_t index)
    {
        TSlot& slot = FSlots[index];
        if (FWorkers.empty() && !slot.Ready.load(std::memory_order_acquire))
            Read(index);
        if (!slot.Ready.load(std::memory_order_acquire)) {
            // Waking this thread for each image costs more than reading one on a busy machine: it sleeps until a
            // later image is there, by which time those before it mostly are too.
            FSlots[std::min(index + WakeBatch, FSlots.size()) - 1].Ready.wait(false, std::memory_order_acquire);
            slot.Ready.wait(false, std::memory_order_acquire);
        }
        if (slot.Error)
            std::rethrow_exception(slot.Error);
        return std::move(slot.Info);
    }

private:
    static constexpr std::size_t WakeBatch = 32;

    // The program may end by std::exit while workers read: its display went away and Qt ended it from inside a
    // progress handler, with this reader still on the stack. The exit then stops and joins the workers before
    // the statics they read are destroyed. The list and its lock have no destructor of their own.
    static inline constinit std::mutex RunningLock;
    static inline constinit TFolderReader* Running = nullptr;

    static void StopRunning() noexcept
    {
        const std::lock_guard lock(RunningLock);
        for (TFolderReader* reader = Running; reader; reader = reader->FNextRunning)
            reader->Stop();
    }

    void Register()
    {
        static constinit std::once_flag handler;
        std::call_once(handler, [] { std::atexit(StopRunning); });
        const std::lock_guard lock(RunningLock);
        FNextRunning = std::exchange(Running, this);
        FRegistered = true;
    }

    void Unregister() noexcept
    {
        if (!FRegistered)
            return;
        const std::lock_guard lock(RunningLock);
        TFolderReader** link = &Running;
        while (*link != this)
            link = &(*link)->FNextRunning;
        *link = FNextRunning;
    }

    struct TSlot {
        std::unique_ptr<TVekImageInfo> Info;
        std::exception_ptr Error;
        std::atomic<bool> Ready{false};
    };

    void Work()
    {
        for (;;) {
            if (FStopping.load(std::memory_order_relaxed))
                return;
            const std::size_t index = FNext.fetch_add(1, std::memory_order_relaxed);
            if (index >= FFiles.size())
                return;
            Read(index);
        }
    }

    void Read(std::size_t index) noexcept
    {
        TSlot& slot = FSlots[index];
        try {
            slot.Info = std::make_unique<TVekImageInfo>(FFiles[index].Name, FFiles[index].Size);
        } catch (...) {
            slot.Error = std::current_exception();
        }
        slot.Ready.store(true, std::memory_order_release);
        slot.Ready.notify_one();
    }

    void Stop() noexcept
    {
        FStopping.store(true, std::memory_order_relaxed);
        for (std::thread& worker : FWorkers)
            worker.join();
        FWorkers.clear();
    }

    std::span<const TFound> FFiles;
    std::vector<TSlot> FSlots;
    std::atomic<std::size_t> FNext{0};
    std::atomic<bool> FStopping{false};
    std::vector<std::thread> FWorkers;
    TFolderReader* FNextRunning = nullptr;
    bool FRegistered = false;
};

unsigned ThreadsFor(unsigned requested, std::size_t files)
{
    unsigned threads = requested;
    if (threads == 0)
        threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    // A file or two is read faster than a thread starts.
    return files < 4 ? 0 : static_cast<unsigned>(std::min<std::size_t>(threads, files));
}

}  // namespace

void TEXIFImageInfoList::LoadFolder(const std::string& folder, std::span<const std::string> masks,
                                    TVekProgress* progress)
{
    Clear();
    const std::string path = IncludeTrailingPathDelimiter(folder);
    std::vector<TFound> files;
    for (const std::string& mask : masks) {
        TSearchRec rec;
        if (FindFirst(path + mask, faReadOnly | faHidden | faArchive, rec) == 0) {
            do {
                // A save's temporary file holds a whole image, but it is no photo of the folder: one left by
                // a save that was killed would be listed beside its image.
                if (!imaging::IsTemporaryFileName(rec.Name))
                    files.push_back({path + rec.Name, rec.Size});
            } while (FindNext(rec) == 0);
        }
        FindClose(rec);
    }

    if (progress) {
        // A cancel left over from an earlier read does not stop this one.
        if (progress->IsCancelled())
            progress->Finish();
        if (files.empty())
            return;
    }
    const std::size_t count = std::min<std::size_t>(files.size(), INT32_MAX);
    files.resize(count);
    FItems.reserve(count);
    TFolderReader reader(files, ThreadsFor(FReaderThreads, count));
    if (progress)
        progress->Start(0, static_cast<std::int32_t>(count));
    for (std::size_t i = 0; i < count; ++i) {
        if (auto info = reader.Take(i); info->GetLoadStatus() == imaging::Status::Ok)
            Add(std::move(info));
        if (progress) {
            progress->SetPosition(static_cast<std::int32_t>(i + 1));
            if (progress->IsCancelled())
                return;
        }
    }
    if (progress)
        progress->Finish();
}

}  // namespace ovrel::core
