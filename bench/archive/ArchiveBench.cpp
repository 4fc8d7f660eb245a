// Opens an archive and reads every entry by name, as a game reads a data archive, with our
// resource reader and with libzip (zip_open once, then zip_fopen by name and zip_fread for each
// entry; its look-up is hashed). Sizes: 100 and 932 entries (below the name-index threshold)
// and 5000 (with the index). Compare the times of the pairs at each size.
#include "foundation/files/ResourceReader.h"

#include <benchmark/benchmark.h>
#include <zip.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/TempFolder.h"

namespace {

// An archive laid out like a jar: folders of 40 files of 0.2 to 6 KB of class-file-like bytes,
// deflated, every tenth stored. Written once per size into a temporary folder.
struct TArchive {
    std::string path;
    std::vector<std::string> names;
};

std::string Content(std::uint32_t& seed, std::size_t size)
{
    static const char* const words[] = {"java/lang/Object", "getValue", "<init>", "Code", "LineNumberTable",
                                        "this", "I", "Ljava/lang/String;", "()V", "StackMapTable", "append",
                                        "toString", "org/example/Widget", "SourceFile", "\x01\x00\x04", "\xca\xfe"};
    std::string text;
    while (text.size() < size) {
        seed = seed * 1664525u + 1013904223u;
        text += words[(seed >> 16) % std::size(words)];
        text += static_cast<char>(seed >> 24);
    }
    text.resize(size);
    return text;
}

const TArchive& Archive(int entries)
{
    static TBenchFolder folder("bench_archive");
    static std::map<int, TArchive> archives;
    auto found = archives.find(entries);
    if (found != archives.end())
        return found->second;
    TArchive archive;
    archive.path = folder.path + "/archive" + std::to_string(entries) + ".zip";
    int error = 0;
    zip_t* zip = zip_open(archive.path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip)
        std::abort();
    std::uint32_t seed = 12345;
    for (int i = 0; i < entries; ++i) {
        std::string name = "org/example/pkg" + std::to_string(i / 40) + "/Class" + std::to_string(i) + ".class";
        seed = seed * 1664525u + 1013904223u;
        std::string bytes = Content(seed, 200 + (seed >> 8) % 6000);
        // The source frees its copy once the archive is written.
        char* copy = static_cast<char*>(std::malloc(bytes.size()));
        std::copy(bytes.begin(), bytes.end(), copy);
        zip_source_t* source = zip_source_buffer(zip, copy, bytes.size(), 1);
        zip_int64_t index = source ? zip_file_add(zip, name.c_str(), source, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0)
            std::abort();
        if (i % 10 == 0)
            zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
        archive.names.push_back(name);
    }
    if (zip_close(zip) != 0)
        std::abort();
    return archives.emplace(entries, std::move(archive)).first->second;
}

void BM_OurReader(benchmark::State& state)
{
    const TArchive& archive = Archive(static_cast<int>(state.range(0)));
    std::vector<char> buffer(64 * 1024);
    std::int64_t bytes = 0;
    for (auto _ : state) {
        TResourceReader reader(archive.path);
        for (const std::string& name : archive.names) {
            std::unique_ptr<TStream> stream = reader.GetStreamForFile(name);
            if (!stream) {
                state.SkipWithError("entry not found");
                return;
            }
            while (std::size_t n = stream->Read(buffer.data(), buffer.size()))
                bytes += static_cast<std::int64_t>(n);
        }
    }
    state.SetBytesProcessed(bytes);
}

void BM_Libzip(benchmark::State& state)
{
    const TArchive& archive = Archive(static_cast<int>(state.range(0)));
    std::vector<char> buffer(64 * 1024);
    std::int64_t bytes = 0;
    for (auto _ : state) {
        int error = 0;
        zip_t* zip = zip_open(archive.path.c_str(), ZIP_RDONLY, &error);
        if (!zip) {
            state.SkipWithError("zip_open failed");
            return;
        }
        for (const std::string& name : archive.names) {
            zip_file_t* file = zip_fopen(zip, name.c_str(), 0);
            if (!file) {
                state.SkipWithError("zip_fopen failed");
                zip_discard(zip);
                return;
            }
            zip_int64_t n;
            while ((n = zip_fread(file, buffer.data(), buffer.size())) > 0)
                bytes += n;
            zip_fclose(file);
        }
        zip_discard(zip);
    }
    state.SetBytesProcessed(bytes);
}

}  // namespace

BENCHMARK(BM_OurReader)->Arg(100)->Arg(932)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Libzip)->Arg(100)->Arg(932)->Arg(5000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
