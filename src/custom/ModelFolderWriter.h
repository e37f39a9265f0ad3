#pragma once

#include <json/json.h>

#include <string>
#include <utility>
#include <vector>

// The files of one save of a model folder, written so that a save that fails changes nothing:
// into an existing folder each file goes to a temporary name first and all are renamed into
// place once every one is written; a new folder is filled under a temporary name outside the
// listed folders and renamed into place whole.
class ModelFolderWriter
{
public:
    // `isNew`: `folder` must not exist yet.
    ModelFolderWriter(std::string folder, bool isNew);
    ~ModelFolderWriter();
    ModelFolderWriter(const ModelFolderWriter&) = delete;
    ModelFolderWriter& operator=(const ModelFolderWriter&) = delete;

    void addFile(const std::string& name, std::string bytes);
    // Styled JSON text.
    void addJson(const std::string& name, const Json::Value& json);
    // Where a file that something else must write (a download) goes before commit(); the file is
    // then moved with the rest when it exists. "" for an existing folder's save.
    std::string stagedPathOf(const std::string& name);

    // False, logged, with nothing changed at `folder`, when any file cannot be written.
    bool commit();
    // For a new folder's save: a folder already at `folder` is swapped for the new one, which
    // is written whole first, so the old one stays when anything fails.
    bool commitReplacing();

    // Removes what saves that did not finish left in a designer's documents folder (down to the
    // files of a pedal group's models): temporary files and half-made model folders of
    // processes no longer running. Run at start-up.
    static void removeLeftovers(const std::string& documentsFolder);

private:
    bool writeAll(const std::string& into);
    bool commitNew();
    bool swapIn();
    bool commitInPlace();
    void removeStage();

    std::string target;
    bool creates;
    std::string stage;
    std::vector<std::pair<std::string, std::string>> files;
};
