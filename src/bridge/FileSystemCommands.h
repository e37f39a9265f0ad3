#pragma once

#include "bridge/FileAccessPolicy.h"
#include "bridge/FileDialogs.h"

#include <json/json.h>

#include <vector>

// The page's "FileSystem." commands of the editor's second table: dialogs, reading and writing
// files, listing folders, deleting, creating folders, well-known folders. Every path from the
// page goes through the access policy first; a refused one gets the command's failure answer.
class FileSystemCommands
{
public:
    using Command = void (FileSystemCommands::*)(const Json::Value& params, Json::Value& result);
    struct Entry
    {
        const char* name;
        Command command;
        bool messageThread; // the dialogs
    };
    // The commands by their full names, in the table's order.
    static const std::vector<Entry>& table();

    explicit FileSystemCommands(FileDialogs::Hook dialogs = &FileDialogs::native);

    void showFileOpenDialog(const Json::Value& params, Json::Value& result);
    void contentOfFile(const Json::Value& params, Json::Value& result);
    void showFileSaveDialog(const Json::Value& params, Json::Value& result);
    void saveFile(const Json::Value& params, Json::Value& result);
    void getFileList(const Json::Value& params, Json::Value& result);
    void isDirectory(const Json::Value& params, Json::Value& result);
    void userDocumentsDirectory(const Json::Value& params, Json::Value& result);
    void userDesktopDirectory(const Json::Value& params, Json::Value& result);
    void deleteFile(const Json::Value& params, Json::Value& result);
    void createDirectory(const Json::Value& params, Json::Value& result);
    void getFactoryPresetPath(const Json::Value& params, Json::Value& result);

private:
    void showDialog(bool save, const Json::Value& params, Json::Value& result);

    FileDialogs::Hook dialogHook;
    FileAccessPolicy policy;
};
