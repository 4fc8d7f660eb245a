// Saving the stored options after one change, as the game does at the end of the frame in which a
// track bar moved (the document as text, enciphered with the title's key, written to a temporary
// file, synced and renamed over "options.dat"), against a bare write-and-rename of the same bytes
// (open, write, fsync, close, rename) in the same folder. Wall-clock time, since the sync dominates.
// Compare the two times; the store should stay within 1.5 times the bare write.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/ModuleStartup.h"
#include "foundation/files/EngineRoutines.h"
#include "framework/GameDeclarations.h"
#include "framework/GlobalOptions.h"

namespace {

// A temporary preferences home for the run, removed at exit.
struct TFolder {
    std::string path = (std::filesystem::temp_directory_path() / "bench_options.XXXXXX").string();
    TFolder()
    {
        if (!::mkdtemp(path.data()))
            std::abort();
    }
    ~TFolder()
    {
        std::error_code error;
        std::filesystem::remove_all(path, error);
    }
};

// The four options the title stores.
void FillStore(TGlobalOptions& options)
{
    options.WriteStringParamToGlobalOptions("FullScreenMode", "no");
    options.WriteStringParamToGlobalOptions("WideScreenMode", "system");
    options.WriteStringParamToGlobalOptions("MusicVolume", "70");
    options.WriteStringParamToGlobalOptions("SoundVolume", "40");
    if (!options.Flush())
        std::abort();
}

void BM_StoredOptionSave(benchmark::State& state)
{
    TGlobalOptions options;
    FillStore(options);
    int step = 0;
    for (auto _ : state) {
        // Values of one length, so every save writes as many bytes as the bare write.
        options.WriteStringParamToGlobalOptions("SoundVolume", (++step & 1) ? "41" : "40");
        if (!options.Flush())
            state.SkipWithError("the options were not written");
    }
}

void BM_BareWriteAndRename(benchmark::State& state)
{
    std::string bytes;
    {
        TGlobalOptions options;
        FillStore(options);
        std::ifstream in(EngineRoutines::GetPreferencePath() + GameDeclarations().GO_FileName, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::string target = EngineRoutines::GetPreferencePath() + "bare.dat";
    const std::string temp = target + ".tmp";
    for (auto _ : state) {
        int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        bool ok = fd >= 0 && ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) &&
                  ::fsync(fd) == 0;
        ok = fd >= 0 && ::close(fd) == 0 && ok;
        if (!ok || ::rename(temp.c_str(), target.c_str()) != 0)
            state.SkipWithError("the bare write failed");
    }
}

BENCHMARK(BM_StoredOptionSave)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareWriteAndRename)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    TFolder folder;
    ::setenv("XDG_CONFIG_HOME", folder.path.c_str(), 1);
    StartModules();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    FinishModules();
    return 0;
}
