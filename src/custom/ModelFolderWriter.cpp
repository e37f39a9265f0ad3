/*
 * Collects the files of one save in memory and puts them on disk at commit. A new folder is filled
 * under a stage name and renamed to the target; an existing one gets a temporary file beside each
 * final file, and the renames start only after all of them are written. Callers add files,
 * optionally have a download written to stagedPathOf, then call commit or commitReplacing; the
 * destructor clears a stage that was not moved. Temporary names carry a process number, by which
 * removeLeftovers tells abandoned saves from running ones.
 */
#include "custom/ModelFolderWriter.h"

#include "model/AtomicFile.h"
#include "model/CVLogWithSrcLocation.h"
#include "model/ProductHelper.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <system_error>

#include <signal.h>

namespace
{
namespace fs = std::filesystem;

bool writeFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Buffered bytes may reach the disk only at close, so the state is read after it; a failed
    // open or write also stays recorded until then.
    out.close();
    return !out.fail();
}

void removeQuietly(const fs::path& path)
{
    std::error_code error;
    fs::remove_all(path, error);
}

bool processRuns(long pid)
{
    // Signal 0 delivers nothing and only asks whether the process exists; EPERM means that it does
    // but belongs to another user. Zero and negative numbers would address process groups, and
    // larger ones would not survive the cast.
    return pid > 0 && pid <= INT32_MAX && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

// The model folders that saves of processes no longer running were filling, `depth` levels down.
void removeStages(const fs::path& folder, int depth)
{
    std::error_code error;
    // Gathered before anything is removed, so the folder does not change under the iterator. Links
    // are left out, which keeps the walk inside the tree.
    std::vector<fs::path> found;
    for (fs::directory_iterator it(folder, error); !error && it != fs::directory_iterator();
         it.increment(error))
        if (it->is_directory(error) && !it->is_symlink(error))
            found.push_back(it->path());
    for (const fs::path& path : found)
    {
        long pid = 0;
        if (AtomicFile::isTemporaryName(path.filename().string(), pid) && !processRuns(pid))
        {
            CVLogWithSrcLocation(__FILE__, __LINE__, "removed %s, left by a save that did not finish",
                                 path.c_str());
            removeQuietly(path);
        }
        else if (depth > 0)
            removeStages(path, depth - 1);
    }
}
} // namespace

ModelFolderWriter::ModelFolderWriter(std::string folder, bool isNew)
    : target(std::move(folder)), creates(isNew)
{
    if (!creates)
        return;
    // Beside the folder that lists models (one level up), so a listing never shows a half-made
    // model; the same file system, so the final rename is one step.
    const fs::path into = fs::path(target).parent_path();
    // For D/GlobalPresets/Lead the temporary name is built from D/GlobalPresets.Lead. Having the
    // parent's name in it keeps models of the same name in two groups apart.
    stage = AtomicFile::temporaryFor(
        (into.parent_path() / (into.filename().string() + "." + fs::path(target).filename().string()))
            .string());
}

ModelFolderWriter::~ModelFolderWriter()
{
    // After a successful rename nothing is left under the stage name, so this removes only an
    // unfinished stage.
    removeStage();
}

void ModelFolderWriter::addFile(const std::string& name, std::string bytes)
{
    files.emplace_back(name, std::move(bytes));
}

void ModelFolderWriter::addJson(const std::string& name, const Json::Value& json)
{
    addFile(name, Json::StyledWriter().write(json));
}

std::string ModelFolderWriter::stagedPathOf(const std::string& name)
{
    std::error_code error;
    // create_directories returns false for a folder that already exists, so is_directory is asked
    // first; a second call for another file must succeed too.
    if (!creates || (!fs::is_directory(stage, error) && !fs::create_directories(stage, error)))
        return "";
    return (fs::path(stage) / name).string();
}

bool ModelFolderWriter::commit()
{
    const bool done = creates ? commitNew() : commitInPlace();
    if (!done)
        CVLogWithSrcLocation(__FILE__, __LINE__, "[ERROR] model folder %s not written", target.c_str());
    return done;
}

bool ModelFolderWriter::writeAll(const std::string& into)
{
    for (const auto& [name, bytes] : files)
        if (!writeFile(fs::path(into) / name, bytes))
            return false;
    return true;
}

bool ModelFolderWriter::commitNew()
{
    std::error_code error;
    fs::create_directories(fs::path(target).parent_path(), error);
    // An existing target is refused here; only commitReplacing may take its place. The stage may
    // already exist, holding a file from stagedPathOf.
    if (fs::exists(target, error) ||
        (!fs::is_directory(stage, error) && !fs::create_directories(stage, error)))
        return false;
    if (!writeAll(stage))
        return false;
    fs::rename(stage, target, error);
    return !error;
}

bool ModelFolderWriter::commitReplacing()
{
    std::error_code error;
    const bool done = creates && (fs::exists(target, error) ? swapIn() : commitNew());
    if (!done)
        CVLogWithSrcLocation(__FILE__, __LINE__, "[ERROR] model folder %s not replaced", target.c_str());
    return done;
}

bool ModelFolderWriter::swapIn()
{
    std::error_code error;
    if ((!fs::is_directory(stage, error) && !fs::create_directories(stage, error)) || !writeAll(stage))
        return false;
    // A folder cannot be renamed over one that has files in it, so the old model first moves
    // aside, and only once the new one is completely written.
    const fs::path old = AtomicFile::temporaryFor(stage + ".old");
    fs::rename(target, old, error);
    if (error)
        return false;
    fs::rename(stage, target, error);
    if (error)
    {
        // A separate error code for putting the old model back; the save counts as failed either
        // way.
        std::error_code back;
        fs::rename(old, target, back);
        return false;
    }
    removeQuietly(old);
    return true;
}

bool ModelFolderWriter::commitInPlace()
{
    std::error_code error;
    if (!fs::is_directory(target, error))
        return false;
    std::vector<std::pair<fs::path, fs::path>> moves;
    bool written = true;
    for (const auto& [name, bytes] : files)
    {
        const fs::path final = fs::path(target) / name;
        const fs::path temporary = AtomicFile::temporaryFor(final.string());
        // Noted before the write, so that a partly written temporary is also removed below.
        moves.emplace_back(temporary, final);
        // A file could not be renamed over a folder of its name; found before anything moves.
        written = written && (!fs::exists(final, error) || fs::is_regular_file(final, error)) &&
                  writeFile(temporary, bytes);
    }
    // After a failed write no file is renamed and the temporaries are removed; after a failed
    // rename the remaining ones are.
    for (const auto& [temporary, final] : moves)
        if (written)
        {
            fs::rename(temporary, final, error);
            written = !error;
        }
        else
            removeQuietly(temporary);
    return written;
}

void ModelFolderWriter::removeStage()
{
    if (!stage.empty())
        removeQuietly(stage);
}

void ModelFolderWriter::removeLeftovers(const std::string& documentsFolder)
{
    // {documents}/{designer}/GlobalPresets/{group}/{model}/{file}
    constexpr int kDepth = 3;
    // Depth 2 looks into the given folder, GlobalPresets and each group. Stages lie in the first
    // two: beside GlobalPresets for a model directly in it, beside the group for a grouped one.
    removeStages(documentsFolder, kDepth - 1);
    AtomicFile::removeLeftovers(documentsFolder, kDepth);
}
