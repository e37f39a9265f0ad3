#pragma once

#include "bridge/FileDialogs.h"
#include "bridge/NativeCommandDispatcher.h"

#include <json/json.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class FileSystemCommands;

// The editor's second command table: the "FileSystem." and "Standalone." commands, compared by
// their full names in a fixed order. The dialogs and the device changes run on the message
// thread: a call from another thread hands the whole dispatch over and waits for it.
class ExtendedCommandTable
{
public:
    explicit ExtendedCommandTable(NativeCommandDispatcher& dispatcher,
                                  FileDialogs::Hook dialogs = &FileDialogs::native);
    ~ExtendedCommandTable();

    // The editor's executeNativeCommandEx: a name not in the table leaves the result as it is.
    void execute(const std::string& cmd, const Json::Value& params, Json::Value& result);
    // execute() as the dispatcher's second table; the table must outlive the dispatcher's use.
    NativeCommandDispatcher::ExtendedCommands asExtendedCommands();

    // The full names in the table's order.
    std::vector<std::string> names() const;

private:
    struct Entry
    {
        std::string name;
        std::function<void(const Json::Value&, Json::Value&)> run;
        bool messageThread;
    };

    void addFileCommands();
    void addDeviceCommands();

    NativeCommandDispatcher& owner;
    std::unique_ptr<FileSystemCommands> files;
    std::vector<Entry> entries;
};
