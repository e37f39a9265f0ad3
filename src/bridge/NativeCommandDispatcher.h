#pragma once

#include "bridge/BuiltinCommandTable.h"
#include "bridge/NativeCommandHandler.h"

#include <json/json.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

class CVAudioProcessor;
class INativeEditor;

namespace cv::vexa
{
class IAudioProcessorManager;
}

// Every command of the page and of the interprocess pipe ends here: the handler of its prefix,
// else the built-ins, else the second table, else nothing (null). The editor owns it and
// forwards its own dispatch members to it. Commands run on the calling thread, the prefix
// "Window" always on the message thread. No error of a command leaves the dispatcher: it is
// logged with the command's name (never its parameter, which may hold a password) and the
// answer is null.
class NativeCommandDispatcher
{
public:
    using ExtendedCommands = std::function<void(const std::string&, const Json::Value&, Json::Value&)>;

    // The processor may be null (then the built-ins find no engine).
    NativeCommandDispatcher(CVAudioProcessor* processor, cv::vexa::IAudioProcessorManager* engine,
                            INativeEditor& editor);
    ~NativeCommandDispatcher();

    // Replaces a handler registered under the same prefix.
    void registerHandler(const std::string& prefix, std::unique_ptr<NativeCommandHandler> handler);
    NativeCommandHandler* handler(const std::string& prefix) const;
    BuiltinCommandTable& builtins() noexcept { return builtinTable; }
    // The editor's second command table, asked for names that are no handler's and no built-in.
    void setExtendedCommands(ExtendedCommands commands);

    // The page's entry: parses the parameter text and answers styled JSON text ("null\n" when
    // nothing answers). A non-empty text that does not parse runs no command.
    std::string executeNativeCommand(const std::string& cmd, const std::string& paramText);
    // The dispatcher proper; the pipe server calls it with a parameter it parsed itself.
    void executeNativeCommand(const std::string& cmd, const Json::Value& params, Json::Value& result);
    // The message-thread trampoline: `record` is a Call; answers null.
    static void* executeNativeCommandWrapper(void* record);

    struct Call
    {
        NativeCommandDispatcher* dispatcher;
        const std::string* cmd;
        const Json::Value* params;
        Json::Value* result;
    };

private:
    void dispatch(const std::string& cmd, const Json::Value& params, Json::Value& result);
    bool runHandler(const std::string& cmd, const Json::Value& params, Json::Value& result);
    void runBuiltin(const std::string& cmd, const Json::Value& params, Json::Value& result);

    CVAudioProcessor* processor;
    cv::vexa::IAudioProcessorManager* engine;
    INativeEditor& editor;
    std::map<std::string, std::unique_ptr<NativeCommandHandler>> handlers;
    BuiltinCommandTable builtinTable;
    ExtendedCommands extendedCommands;
};
