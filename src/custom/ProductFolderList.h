#pragma once

#include <mutex>
#include <string>
#include <utility>
#include <vector>

// A helper's registered product folders and save folder name, kept in the helper's own static
// members and guarded here: entry i is a full path when isFullPath[i], else the name of a
// documents folder. Registration only appends.
class ProductFolderList
{
public:
    ProductFolderList(std::vector<std::string>& names, std::vector<bool>& isFullPath,
                      std::string& saveFolderName, const char* firstSaveFolderName);

    void insert(const std::string& name, bool isFullPath);
    void setSaveFolderName(const std::string& name);
    std::string saveFolderName();
    void reset();

    // Every entry as a full path, a name as {documents}/{name}/GlobalPresets.
    std::vector<std::string> expanded();
    // The entries that are names, in order.
    std::vector<std::string> names();
    // Every entry with its flag (true: a full path), in order.
    std::vector<std::pair<std::string, bool>> entriesWithFlags();

private:
    std::mutex mutex;
    std::vector<std::string>& entries;
    std::vector<bool>& fullPath;
    std::string& saveName;
    const char* firstSaveName;
};
