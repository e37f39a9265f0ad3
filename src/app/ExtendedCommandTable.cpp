/*
 * Collects file and device commands into one list and runs the first entry whose full name
 * matches. Entries marked for the message thread are sent back through the dispatcher when called
 * elsewhere, and arrive here again on the right thread.
 */
#include "app/ExtendedCommandTable.h"

#include "app/StandaloneDeviceCommands.h"
#include "bridge/FileSystemCommands.h"

#include <juce_events/juce_events.h>

ExtendedCommandTable::ExtendedCommandTable(NativeCommandDispatcher& dispatcher, FileDialogs::Hook dialogs)
    : owner(dispatcher), files(std::make_unique<FileSystemCommands>(std::move(dialogs)))
{
    addFileCommands();
    addDeviceCommands();
}

ExtendedCommandTable::~ExtendedCommandTable() = default;

void ExtendedCommandTable::addFileCommands()
{
    for (const FileSystemCommands::Entry& entry : FileSystemCommands::table())
    {
        // The entry keeps a plain pointer to the file commands, which this table owns, so both
        // live equally long.
        FileSystemCommands* target = files.get();
        const FileSystemCommands::Command command = entry.command;
        entries.push_back({entry.name,
                           [target, command](const Json::Value& params, Json::Value& result)
                           { (target->*command)(params, result); },
                           entry.messageThread});
    }
}

void ExtendedCommandTable::addDeviceCommands()
{
    for (const StandaloneDeviceCommands::Entry& entry : StandaloneDeviceCommands::table())
        entries.push_back({entry.name, entry.command, entry.messageThread});
}

void ExtendedCommandTable::execute(const std::string& cmd, const Json::Value& params, Json::Value& result)
{
    for (const Entry& entry : entries)
    {
        if (entry.name != cmd)
            continue;
        auto* messages = juce::MessageManager::getInstanceWithoutCreating();
        // Without a message manager the command runs on the calling thread. Otherwise the call
        // blocks until the message thread has finished, which keeps `call` and the caller's
        // arguments and result, all passed by pointer, valid throughout.
        if (entry.messageThread && messages != nullptr && !messages->isThisTheMessageThread())
        {
            NativeCommandDispatcher::Call call{&owner, &cmd, &params, &result};
            messages->callFunctionOnMessageThread(&NativeCommandDispatcher::executeNativeCommandWrapper,
                                                  &call);
            return;
        }
        entry.run(params, result);
        return;
    }
}

NativeCommandDispatcher::ExtendedCommands ExtendedCommandTable::asExtendedCommands()
{
    return [this](const std::string& cmd, const Json::Value& params, Json::Value& result)
    { execute(cmd, params, result); };
}

std::vector<std::string> ExtendedCommandTable::names() const
{
    std::vector<std::string> all;
    for (const Entry& entry : entries)
        all.push_back(entry.name);
    return all;
}
