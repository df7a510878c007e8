// Reading a folder of camera JPEGs into the image list, and formatting and sorting a large list by a property.

#include "core/ImageInfoList.h"
#include "core/PropertyCatalog.h"
#include "platform/imaging/Image_p.h"
#include "support/CameraFolder.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace ovrel;
using namespace ovrel::core;
using ovrel::bench::HeapInUse;
using ovrel::bench::TCameraFolder;

constexpr int SortImageCount = 50000;

void ReportAgainstExternalReader(benchmark::State& state, const TCameraFolder& folder, double seconds)
{
    state.counters["seconds"] = seconds;
    if (const auto external = bench::ExternalReaderOn(folder)) {
        state.counters[external->Name + "_seconds"] = external->Seconds;
        state.counters["ratio"] = seconds / external->Seconds;
    }
}

// Every display text of the 47 catalogue rows, of every image.
std::size_t FormatEveryText(const TEXIFImageInfoList& list)
{
    std::size_t texts = 0;
    for (int i = 0; i < list.GetCount(); ++i)
        for (const TEXIFPropertyInfo& row : EXIFProperties())
            texts += list.GetItem(i)->GetPropertyText(row.Id).size();
    return texts;
}

// What a user waits for when a folder is chosen, without the window: every image read, with a progress as the
// window has, and all 47 catalogue texts of each formatted. Arguments: images, reader threads (0: one per
// processor), cold cache (1: the files are dropped from the page cache before each read). Reports the heap each
// listed image keeps, and the time beside that of the fastest command-line reader on the same files.
void LoadFolderOfCameraJpegs(benchmark::State& state)
{
    const TCameraFolder& folder = bench::SharedCameraFolder(static_cast<int>(state.range(0)));
    const bool cold = state.range(2) != 0;
    const std::string path = folder.Path().string();
    const std::vector<std::string> masks{"*.*"};
    TVekProgress progress;
    TEXIFImageInfoList list;
    list.SetReaderThreads(static_cast<unsigned>(state.range(1)));
    list.LoadFolder(path, masks, &progress);  // warms the cache and the factor table
    std::size_t texts = FormatEveryText(list);
    double seconds = 0, processSeconds = 0;
    bool evicted = true;
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            list.Clear();
            evicted = folder.EvictFromPageCache() && evicted;
            state.ResumeTiming();
        }
        const auto start = std::chrono::steady_clock::now();
        const double processStart = bench::ProcessSeconds();
        list.LoadFolder(path, masks, &progress);
        texts += FormatEveryText(list);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        processSeconds += bench::ProcessSeconds() - processStart;
        benchmark::DoNotOptimize(texts);
    }
    if (list.GetCount() != folder.GetCount()) {
        state.SkipWithError("not every image was read");
        return;
    }
    state.SetItemsProcessed(state.iterations() * folder.GetCount());  // items/s = images per second
    ReportAgainstExternalReader(state, folder, seconds / static_cast<double>(state.iterations()));
    // Every thread's processor time: what the read costs a machine whose processors are all busy.
    state.counters["process_seconds"] = processSeconds / static_cast<double>(state.iterations());
    if (cold)
        state.counters["evicted"] = evicted ? 1 : 0;

    list.Clear();
    const std::int64_t before = HeapInUse();
    list.LoadFolder(path, masks, &progress);
    (void)FormatEveryText(list);
    const std::int64_t heap = HeapInUse() - before;
    state.counters["heap_per_image"] = static_cast<double>(heap) / folder.GetCount();
}
BENCHMARK(LoadFolderOfCameraJpegs)
    ->ArgNames({"images", "threads", "cold"})
    ->Args({2000, 0, 0})
    ->Args({2000, 1, 0})
    ->Args({2000, 0, 1})
    ->Args({20000, 0, 0})
    ->Args({20000, 0, 1})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// Where the time of a folder read goes, stage by stage on one thread over the 2,000-image folder: the system calls
// that fetch each file's head, parsing the heads, the list's metadata copies, and formatting the texts.
void FolderStageSystemCalls(benchmark::State& state)
{
    const TCameraFolder& folder = bench::SharedCameraFolder(2000);
    std::vector<std::uint8_t> head(64 * 1024);
    for (auto _ : state) {
        std::size_t bytes = 0;
        for (const std::string& name : folder.Files()) {
            const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
            struct stat st {};
            (void)::fstat(fd, &st);
            bytes += static_cast<std::size_t>(std::max<ssize_t>(0, ::pread(fd, head.data(), 4096, 0)));
            bytes += static_cast<std::size_t>(std::max<ssize_t>(0, ::pread(fd, head.data(), head.size(), 4096)));
            ::close(fd);
        }
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(state.iterations() * folder.GetCount());
}
BENCHMARK(FolderStageSystemCalls)->Unit(benchmark::kMillisecond);

void FolderStageParse(benchmark::State& state)
{
    const TCameraFolder& folder = bench::SharedCameraFolder(2000);
    // Past the headers of every file (segments hold 64 KB at most), short of the scan data's end.
    std::vector<std::vector<std::uint8_t>> heads;
    for (const std::string& name : folder.Files()) {
        std::vector<std::uint8_t> head(128 * 1024);
        const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
        head.resize(static_cast<std::size_t>(std::max<ssize_t>(0, ::pread(fd, head.data(), head.size(), 0))));
        ::close(fd);
        heads.push_back(std::move(head));
    }
    imaging::ValueLimit limit;
    limit.Largest = 256;
    for (const TEXIFPropertyInfo& row : DefaultEXIFProperties())
        limit.Needed.push_back(row.Id);
    std::sort(limit.Needed.begin(), limit.Needed.end());
    for (auto _ : state) {
        std::size_t items = 0;
        for (const auto& head : heads) {
            imaging::detail::ImageData data;
            data.Limit = &limit;
            if (imaging::detail::ReadImage(head, data) == imaging::Status::Ok)
                items += data.Items.size();
        }
        benchmark::DoNotOptimize(items);
    }
    state.SetItemsProcessed(state.iterations() * folder.GetCount());
}
BENCHMARK(FolderStageParse)->Unit(benchmark::kMillisecond);

void FolderStageFormat(benchmark::State& state)
{
    const TCameraFolder& folder = bench::SharedCameraFolder(2000);
    TEXIFImageInfoList list;
    const std::vector<std::string> masks{"*.*"};
    list.LoadFolder(folder.Path().string(), masks, nullptr);
    for (auto _ : state)
        benchmark::DoNotOptimize(FormatEveryText(list));
    state.SetItemsProcessed(state.iterations() * folder.GetCount());
}
BENCHMARK(FolderStageFormat)->Unit(benchmark::kMillisecond);

template <class T> std::vector<std::uint8_t> ValueBytes(std::initializer_list<T> values)
{
    std::vector<std::uint8_t> bytes(values.size() * sizeof(T));
    std::size_t at = 0;
    for (T value : values) {
        std::memcpy(bytes.data() + at, &value, sizeof(T));
        at += sizeof(T);
    }
    return bytes;
}

// Images with varied exposure times, models and sizes, in random order; every tenth lacks an exposure time.
struct LargeList {
    std::vector<std::unique_ptr<TVekImageInfo>> Infos;
    std::vector<const TVekImageInfo*> Order;
    LargeList()
    {
        std::mt19937 random(11);
        for (int i = 0; i < SortImageCount; ++i) {
            auto info =
                std::make_unique<TVekImageInfo>("/nonexistent/IMG_" + std::to_string(random() % 100000) + ".JPG");
            if (i % 10 != 0) {
                const auto exposure = ValueBytes<std::uint32_t>({1, 1 + static_cast<std::uint32_t>(random() % 4000)});
                info->SetPropertyItem(33434, 5, static_cast<std::uint32_t>(exposure.size()), exposure.data());
            }
            info->SetPropertyText(272, "Model " + std::to_string(random() % 50));
            const auto width = ValueBytes<std::uint32_t>({static_cast<std::uint32_t>(random())});
            info->SetPropertyItem(40962, 4, 4, width.data());
            Infos.push_back(std::move(info));
        }
        for (const auto& info : Infos)
            Order.push_back(info.get());
    }
};

LargeList& Large()
{
    static LargeList list;
    return list;
}

void FormatLargeList(benchmark::State& state)
{
    const auto id = static_cast<std::uint32_t>(state.range(0));
    TVekImageInfoFormat& format = ImageInfoFormat();
    for (auto _ : state) {
        std::size_t total = 0;
        for (const TVekImageInfo* info : Large().Order)
            total += info->HasProperty(id) ? format.FormatValue(*info, id).size() : 0;
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * SortImageCount);
}
BENCHMARK(FormatLargeList)->Arg(33434)->Arg(272)->Arg(0xFFFE)->Unit(benchmark::kMillisecond);

void SortLargeList(benchmark::State& state)
{
    const auto id = static_cast<std::uint32_t>(state.range(0));
    const bool descending = state.range(1) != 0;
    TVekImageInfoFormat& format = ImageInfoFormat();
    std::vector<const TVekImageInfo*> order;
    for (auto _ : state) {
        state.PauseTiming();
        order = Large().Order;
        state.ResumeTiming();
        std::sort(order.begin(), order.end(), [&](const TVekImageInfo* a, const TVekImageInfo* b) {
            return format.Compare(*a, *b, descending, id) < 0;
        });
        benchmark::DoNotOptimize(order.data());
    }
}
BENCHMARK(SortLargeList)
    ->Args({33434, 0})
    ->Args({33434, 1})
    ->Args({272, 0})
    ->Args({40962, 0})
    ->Args({0xFFFE, 0})
    ->Unit(benchmark::kMillisecond);

}  // namespace
