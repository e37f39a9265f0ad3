/*
 * Runs a handler's commands by name and sends promise answers to the page as script text.
 * addCommands fills the map that processCommand searches; the promise functions use none of the
 * handler's state.
 */
#include "bridge/NativeCommandHandler.h"

#include "bridge/IWebview.h"
#include "bridge/NativeContext.h"
#include "model/CVLogWithSrcLocation.h"
#include "model/ScopeLogger.h"

NativeCommandHandler::~NativeCommandHandler() = default;

void NativeCommandHandler::processCommand(NativeContext& ctx)
{
    const auto found = commandMap.find(ctx.command);
    // An entry can hold an empty function, and calling one would throw std::bad_function_call.
    if (found != commandMap.end() && found->second)
        found->second(ctx);
}

void NativeCommandHandler::keepPromise(IWebview* webview, int promiseId)
{
    if (webview != nullptr)
        webview->evaluateScript("Native.keepPromise(" + std::to_string(promiseId) + ")");
}

void NativeCommandHandler::performPromiseAction(IWebview* webview, const std::string& action, int promiseId,
                                                const Json::Value& value)
{
    const ScopeLogger trace("performPromiseAction", __FILE__, __LINE__);
    // The value goes in as JSON, which the script reads as a literal: id 7, action "done" and
    // value 3 call Native.promiseAction(7,'done',3).
    const std::string script = "Native.promiseAction(" + std::to_string(promiseId) + ",'" + action + "'," +
                               value.toStyledString() + ")";
    // The value can carry a login code or a token: the log names the promise only.
    CVLogWithSrcLocation(__FILE__, __LINE__, "execute script: Native.promiseAction(%d,'%s',...)", promiseId,
                         action.c_str());
    if (webview != nullptr)
        webview->evaluateScript(script);
}

void NativeCommandHandler::addCommands(const CommandList& list)
{
    std::map<std::string, NativeCommandFunction> once;
    for (const auto& [name, function] : list)
        once.emplace(name, function);
    commandMap.append(once);
}
