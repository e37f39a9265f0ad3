// The page's file commands on the paths the page uses: a 1 MiB file read and written in Base64,
// a folder tree of 1000 files listed, one path resolved and checked against the folders the page
// may reach.
#include "bridge/FileSystemCommands.h"
#include "model/PlatformPaths.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace
{
// Times FileSystemCommands and FileAccessPolicy by direct calls, with no page or bridge between.
// Each benchmark first builds its input under benchFolder(), then repeats one call with unchanged
// parameters, so the making of fixtures stays outside the timed loop. The three file commands take
// a Json::Value of named parameters and fill a second one with the result, while the path check
// calls the policy alone.
constexpr int kFileBytes = 1 << 20;

// A folder of its own inside the documents folder (a temporary one unless the run sets one).
const std::filesystem::path& benchFolder()
{
    // The static initialiser runs this once per process, so every benchmark shares one folder. The
    // variable is settled before getUserDocumentsPath() is called below.
    static const std::filesystem::path folder = []
    {
        if (std::getenv("VEXA_DOCUMENTS_DIR") == nullptr)
        {
            // mkdtemp overwrites the six X characters in place, so it needs this writable string.
            std::string root = (std::filesystem::temp_directory_path() / "vexa_file_bench.XXXXXX").string();
            if (mkdtemp(root.data()) == nullptr)
                std::abort();
            setenv("VEXA_DOCUMENTS_DIR", root.c_str(), 1);
        }
        const std::filesystem::path made = std::filesystem::path(getUserDocumentsPath()) / "file_bench";
        std::filesystem::create_directories(made);
        std::atexit([] { std::filesystem::remove_all(benchFolder()); });
        return made;
    }();
    return folder;
}

// Rewrites the file on each call. Byte i is the low eight bits of (i * 7919) >> 3: i = 1 gives
// 989, stored as 221. The product passes 32 bits for large i, and unsigned arithmetic makes that
// wrap well defined.
std::filesystem::path megabyteFile()
{
    const auto path = benchFolder() / "picture.bin";
    std::string bytes(kFileBytes, '\0');
    for (int i = 0; i < kFileBytes; ++i)
        bytes[static_cast<size_t>(i)] = static_cast<char>((static_cast<unsigned>(i) * 7919u) >> 3u);
    // The temporary stream closes at the end of this statement, so the data is written out before
    // a caller reads the path.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

void contentOfFileBase64(benchmark::State& state)
{
    FileSystemCommands commands;
    Json::Value params;
    params["filePath"] = megabyteFile().string();
    params["base64"] = true;
    for (auto _ : state)
    {
        Json::Value result;
        commands.contentOfFile(params, result);
        benchmark::DoNotOptimize(result);
    }
    // Throughput counts raw file bytes, not the 1,398,104 Base64 characters they encode to.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kFileBytes);
}

void saveFileBase64(benchmark::State& state)
{
    FileSystemCommands commands;
    const auto source = megabyteFile();
    Json::Value read;
    read["filePath"] = source.string();
    read["base64"] = true;
    Json::Value params;
    // The read fills the "content" member directly, so saveFile receives exactly what
    // contentOfFile produced.
    commands.contentOfFile(read, params["content"]);
    params["filePath"] = (benchFolder() / "saved.bin").string();
    params["base64"] = true;
    for (auto _ : state)
    {
        Json::Value result;
        commands.saveFile(params, result);
        benchmark::DoNotOptimize(result);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kFileBytes);
}

void fileListRecursive(benchmark::State& state)
{
    const auto tree = benchFolder() / "tree";
    // Ten folders of 100 files give the 1000 items counted below; a repeated call reuses the same
    // names, so the total stays the same.
    for (int f = 0; f < 10; ++f)
    {
        const auto folder = tree / ("bank" + std::to_string(f));
        std::filesystem::create_directories(folder);
        for (int p = 0; p < 100; ++p)
            std::ofstream(folder / ("preset" + std::to_string(p) + ".Preset")) << "x";
    }
    FileSystemCommands commands;
    Json::Value params;
    params["folderPath"] = tree.string();
    params["searchFlags"] = 1;
    params["filter"] = "*.Preset";
    for (auto _ : state)
    {
        Json::Value result;
        commands.getFileList(params, result);
        benchmark::DoNotOptimize(result);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 1000);
}

void pathCheck(benchmark::State& state)
{
    const FileAccessPolicy policy;
    // The / operator keeps the "..", so resolve() gets it unreduced; lexically the path is
    // a/c/d/file.json. These subfolders are not created here.
    const std::string path = (benchFolder() / "a" / "b" / ".." / "c" / "d" / "file.json").string();
    for (auto _ : state)
        benchmark::DoNotOptimize(policy.resolve(path, FileAccessPolicy::Access::write, "bench"));
}
} // namespace

BENCHMARK(contentOfFileBase64)->Name("bridge/content_of_file_base64_1MiB")->Unit(benchmark::kMillisecond);
BENCHMARK(saveFileBase64)->Name("bridge/save_file_base64_1MiB")->Unit(benchmark::kMillisecond);
BENCHMARK(fileListRecursive)->Name("bridge/file_list_recursive_1000")->Unit(benchmark::kMillisecond);
BENCHMARK(pathCheck)->Name("bridge/path_check")->Unit(benchmark::kMicrosecond);
