// Saving the stored options after one change, as the game does at every change of an option (the
// document as text, enciphered with the title's key, written to a temporary
// file, synced and renamed over "options.dat"), against a bare write-and-rename of the same bytes
// (open, write, fsync, close, rename) in the same folder. Wall-clock time, since the sync dominates.
// The counter "ratio" is the store's time over the bare write's; it should stay below 1.5.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/ModuleStartup.h"
#include "bench/support/TempFolder.h"
#include "foundation/files/EngineRoutines.h"
#include "framework/GameDeclarations.h"
#include "framework/GlobalOptions.h"

namespace {

// The four options the title stores.
void FillStore(TGlobalOptions& options)
{
    if (!options.WriteStringParamToGlobalOptions("FullScreenMode", "no") ||
        !options.WriteStringParamToGlobalOptions("WideScreenMode", "system") ||
        !options.WriteStringParamToGlobalOptions("MusicVolume", "70") ||
        !options.WriteStringParamToGlobalOptions("SoundVolume", "40"))
        std::abort();
}

// The bytes through a temporary file beside the target: open, write, fsync, close, rename.
bool BareWriteAndRename(const std::string& target, const std::string& bytes)
{
    const std::string temp = target + ".tmp";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return false;
    bool ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    return ok && ::rename(temp.c_str(), target.c_str()) == 0;
}

// Both in every iteration, in turns first, so the disk's state weighs on both alike. The time shown
// is the store's; the counters are both means in microseconds and their ratio.
void BM_StoredOptionSaveAgainstBareWrite(benchmark::State& state)
{
    using TClock = std::chrono::steady_clock;
    TGlobalOptions options;
    FillStore(options);
    const std::string folder = EngineRoutines::GetPreferencePath();
    std::ifstream in(folder + GameDeclarations().GO_FileName, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    const std::string bareTarget = folder + "bare.dat";

    std::chrono::duration<double> storeTotal{}, bareTotal{};
    std::int64_t step = 0;
    for (auto _ : state) {
        std::chrono::duration<double> store{}, bare{};
        for (int turn = 0; turn < 2; ++turn) {
            const TClock::time_point start = TClock::now();
            bool ok = true;
            if ((turn == 0) == (step % 2 == 0)) {
                // Values of one length, so every save writes as many bytes as the bare write.
                ok = options.WriteStringParamToGlobalOptions("SoundVolume", step % 2 ? "41" : "40");
                store = TClock::now() - start;
            } else {
                ok = BareWriteAndRename(bareTarget, bytes);
                bare = TClock::now() - start;
            }
            if (!ok)
                state.SkipWithError("a write failed");
        }
        ++step;
        storeTotal += store;
        bareTotal += bare;
        state.SetIterationTime(store.count());
    }
    const double n = static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
    state.counters["store_us"] = storeTotal.count() / n * 1e6;
    state.counters["bare_us"] = bareTotal.count() / n * 1e6;
    state.counters["ratio"] = bareTotal.count() > 0 ? storeTotal.count() / bareTotal.count() : 0;
}

BENCHMARK(BM_StoredOptionSaveAgainstBareWrite)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    TBenchFolder folder("bench_options");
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
