#pragma once

#include "bridge/NativeCommandHandlerFunctionMap.h"

#include <json/json.h>

#include <string>
#include <utility>
#include <vector>

class IWebview;

// The base of every prefix handler. A derived handler lists its commands in its constructor and
// registers them with addCommands; the dispatcher runs them through processCommand.
class NativeCommandHandler
{
public:
    using CommandList = std::vector<std::pair<std::string, NativeCommandFunction>>;

    NativeCommandHandler() = default;
    virtual ~NativeCommandHandler();
    NativeCommandHandler(const NativeCommandHandler&) = delete;
    NativeCommandHandler& operator=(const NativeCommandHandler&) = delete;

    // Runs the command named by ctx.command; an unknown name does nothing.
    void processCommand(NativeContext& ctx);

    // Promise replies to the page; nothing when the web view does not exist yet.
    void keepPromise(IWebview* webview, int promiseId);
    void performPromiseAction(IWebview* webview, const std::string& action, int promiseId,
                              const Json::Value& value);

    const NativeCommandHandlerFunctionMap& commands() const noexcept { return commandMap; }

protected:
    // A name listed twice keeps its first function.
    void addCommands(const CommandList& list);

private:
    NativeCommandHandlerFunctionMap commandMap;
};
