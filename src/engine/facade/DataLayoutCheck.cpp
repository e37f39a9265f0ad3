/*
 * Decides at start-up whether the documents folder can be kept, by looking for one identifier in
 * its marker file. The run goes from folder to marker to content and stops at the first answer.
 * Both a missing marker and a foreign one end in moveAside, which renames the whole folder.
 */
#include "engine/facade/DataLayoutCheck.h"

#include "model/CVLogWithSrcLocation.h"
#include "model/ProductHelper.h"

#include <filesystem>
#include <string>

namespace
{
// The reason completes the log phrase after "version.id", as in "version.id is missing".
DataLayoutCheck::Result moveAside(const std::string& docs, const char* reason)
{
    const std::string backup = ProductHelper::docBackupPath();
    if (ProductHelper::fileRename(docs, backup))
    {
        CVLogWithSrcLocation(__FILE__, __LINE__, "user data layout: version.id %s, moved %s to %s", reason,
                             docs.c_str(), backup.c_str());
        return DataLayoutCheck::Result::MovedAside;
    }
    CVLogWithSrcLocation(__FILE__, __LINE__, "[ERROR] user data layout: version.id %s, cannot move %s to %s",
                         reason, docs.c_str(), backup.c_str());
    return DataLayoutCheck::Result::MoveFailed;
}
} // namespace

DataLayoutCheck::Result DataLayoutCheck::run()
{
    namespace fs = std::filesystem;
    const std::string docs = ProductHelper::docPath();
    std::error_code error;
    if (!fs::is_directory(docs, error))
    {
        CVLogWithSrcLocation(__FILE__, __LINE__, "user data layout: no documents folder %s yet",
                             docs.c_str());
        return Result::NoDocuments;
    }
    const std::string marker =
        ProductHelper::pathConcat(ProductHelper::pathConcat(docs, "Presets"), "version.id");
    // symlink_status does not follow links, so a dangling link counts as present and ends as
    // Unreadable instead of causing a move.
    const fs::file_status status = fs::symlink_status(marker, error);
    if (status.type() == fs::file_type::not_found)
        return moveAside(docs, "is missing");
    std::string bytes;
    if (!fs::is_regular_file(marker, error) || !ProductHelper::readFileAsData(marker, bytes))
    {
        // A read error is no evidence of an old layout: the user's data stays where it is.
        CVLogWithSrcLocation(__FILE__, __LINE__, "[ERROR] user data layout: cannot read %s, nothing moved",
                             marker.c_str());
        return Result::Unreadable;
    }
    // A substring search lets a marker with a trailing newline still match.
    if (bytes.find(kLayoutId) != std::string::npos)
        return Result::Matches;
    return moveAside(docs, "holds another layout");
}
