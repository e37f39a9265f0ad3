/*
 * Guards two parallel lists and a save folder name that live elsewhere and are held here by
 * reference. Each method takes the one mutex for its whole body and hands results back as copies,
 * so a caller holds nothing that a later insert or reset could change. The mutex is not recursive,
 * so a method here must not call another one while it holds the lock.
 */
#include "custom/ProductFolderList.h"

#include "custom/ModelFolderRules.h"

ProductFolderList::ProductFolderList(std::vector<std::string>& names, std::vector<bool>& isFullPath,
                                     std::string& saveFolderName, const char* firstSaveFolderName)
    : entries(names), fullPath(isFullPath), saveName(saveFolderName), firstSaveName(firstSaveFolderName)
{
}

void ProductFolderList::insert(const std::string& name, bool isFullPath)
{
    const std::lock_guard<std::mutex> lock(mutex);
    entries.push_back(name);
    fullPath.push_back(isFullPath);
}

void ProductFolderList::setSaveFolderName(const std::string& name)
{
    const std::lock_guard<std::mutex> lock(mutex);
    saveName = name;
}

std::string ProductFolderList::saveFolderName()
{
    const std::lock_guard<std::mutex> lock(mutex);
    return saveName;
}

void ProductFolderList::reset()
{
    const std::lock_guard<std::mutex> lock(mutex);
    entries.clear();
    fullPath.clear();
    // Only the pointer was kept at construction, so the text behind it must live as long as this
    // object.
    saveName = firstSaveName;
}

std::vector<std::string> ProductFolderList::expanded()
{
    const std::lock_guard<std::mutex> lock(mutex);
    return ModelFolderRules::expand(entries, fullPath);
}

std::vector<std::string> ProductFolderList::names()
{
    const std::lock_guard<std::mutex> lock(mutex);
    std::vector<std::string> named;
    // The shorter list bounds the loop, so the two indexes stay in range. Entries {"A", "/x/B"}
    // with flags {false, true} give {"A"}.
    for (size_t i = 0; i < entries.size() && i < fullPath.size(); ++i)
        if (!fullPath[i])
            named.push_back(entries[i]);
    return named;
}

std::vector<std::pair<std::string, bool>> ProductFolderList::entriesWithFlags()
{
    const std::lock_guard<std::mutex> lock(mutex);
    std::vector<std::pair<std::string, bool>> all;
    for (size_t i = 0; i < entries.size() && i < fullPath.size(); ++i)
        all.emplace_back(entries[i], fullPath[i]);
    return all;
}
