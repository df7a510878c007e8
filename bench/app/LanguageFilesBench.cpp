// The language folder read at start-up: shared files that name every language id there is, as a damaged or
// hostile folder may hold them. Each of the 3 x 65,535 sections finds its language by id; a search through
// the languages for each made this 10 s, where it now reads in about one.
#include "app/Localizer.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

class TSharedFolder {
public:
    TSharedFolder()
        : FPath(std::filesystem::temp_directory_path() / ("ovrel-language-bench-" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(FPath);
        for (int file = 0; file < 3; ++file) {
            std::ofstream out(FPath / ("shared" + std::to_string(file) + ".ini"));
            out << "[Language]\nLangSection=Extra\n";
            for (int id = 1; id <= 0xFFFF; ++id)
                out << "[Extra:" << id << "]\n1=x\n";
        }
    }
    ~TSharedFolder() { std::filesystem::remove_all(FPath); }
    [[nodiscard]] std::string Path() const { return FPath.string(); }

private:
    std::filesystem::path FPath;
};

void BM_ScanSharedFilesNamingEveryLanguage(benchmark::State& state)
{
    const TSharedFolder folder;
    for (auto _ : state) {
        const ovrel::app::TVekLocalizer localizer(folder.Path());
        benchmark::DoNotOptimize(localizer.GetLanguageCount());
    }
}
BENCHMARK(BM_ScanSharedFilesNamingEveryLanguage)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
