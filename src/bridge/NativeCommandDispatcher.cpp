/*
 * Routes a command by its name and keeps its errors from reaching the caller. The text entry
 * parses the parameter and calls the JSON entry, which wraps dispatch() in the catch blocks.
 * dispatch() tries the handler registered for the text before the first dot, then the built-in
 * table and the extended commands, both with the full name. A "Window" command from another thread
 * re-enters the JSON entry on the message thread and runs there.
 */
#include "bridge/NativeCommandDispatcher.h"

#include "bridge/BuiltinContext.h"
#include "bridge/INativeEditor.h"
#include "bridge/NativeContext.h"
#include "engine/main/IAudioProcessorManager.h"
#include "model/CVLogWithSrcLocation.h"
#include "model/JsonInput.h"

#include <juce_events/juce_events.h>

namespace
{
const std::string kWindowPrefix = "Window";

bool onMessageThread()
{
    // Asking without creating keeps this check from making a message manager as a side effect;
    // where none exists the answer is false.
    auto* messages = juce::MessageManager::getInstanceWithoutCreating();
    return messages != nullptr && messages->isThisTheMessageThread();
}
} // namespace

NativeCommandDispatcher::NativeCommandDispatcher(CVAudioProcessor* processor_,
                                                 cv::vexa::IAudioProcessorManager* engine_,
                                                 INativeEditor& editor_)
    : processor(processor_), engine(engine_), editor(editor_)
{
}

NativeCommandDispatcher::~NativeCommandDispatcher() = default;

void NativeCommandDispatcher::registerHandler(const std::string& prefix,
                                              std::unique_ptr<NativeCommandHandler> handler)
{
    // The assignment destroys an earlier handler of this prefix, so a pointer got from handler()
    // before is no longer valid.
    handlers[prefix] = std::move(handler);
}

NativeCommandHandler* NativeCommandDispatcher::handler(const std::string& prefix) const
{
    const auto found = handlers.find(prefix);
    return found != handlers.end() ? found->second.get() : nullptr;
}

void NativeCommandDispatcher::setExtendedCommands(ExtendedCommands commands)
{
    extendedCommands = std::move(commands);
}

std::string NativeCommandDispatcher::executeNativeCommand(const std::string& cmd,
                                                          const std::string& paramText)
{
    Json::Value params;
    Json::Value result;
    // An empty text skips the parser and leaves params null, which is how a command without
    // parameters runs.
    if (!paramText.empty() && !JsonInput::parse(paramText, params, cmd.c_str()))
    {
        // A truncated parameter must not run as a default one (bank 0, preset 0, ...).
        CVLogWithSrcLocation(__FILE__, __LINE__, "[ERROR] command %s not run: its parameter does not parse",
                             cmd.c_str());
        return "null\n";
    }
    executeNativeCommand(cmd, params, result);
    return result.toStyledString();
}

void NativeCommandDispatcher::executeNativeCommand(const std::string& cmd, const Json::Value& params,
                                                   Json::Value& result)
{
    // Commands read all their parameters before acting, so a type error leaves nothing changed.
    try
    {
        dispatch(cmd, params, result);
        return;
    }
    catch (const Json::Exception& e)
    {
        CVLogWithSrcLocation(__FILE__, __LINE__, "[ERROR] command %s failed: %s", cmd.c_str(), e.what());
    }
    catch (const std::exception&)
    {
        CVLogWithSrcLocation(__FILE__, __LINE__, "[ERROR] command %s failed with a model error", cmd.c_str());
    }
    catch (...)
    {
        CVLogWithSrcLocation(__FILE__, __LINE__, "[ERROR] command %s failed with an unknown error",
                             cmd.c_str());
    }
    // Discards what the command wrote before it threw, so the caller gets null and not half an
    // answer.
    result = Json::Value();
}

void* NativeCommandDispatcher::executeNativeCommandWrapper(void* record)
{
    auto* call = static_cast<Call*>(record);
    // Enters through the catching function, not dispatch(), so that no exception passes through
    // the message loop that called this.
    call->dispatcher->executeNativeCommand(*call->cmd, *call->params, *call->result);
    return nullptr;
}

void NativeCommandDispatcher::dispatch(const std::string& cmd, const Json::Value& params, Json::Value& result)
{
    // True means that a handler took the prefix, even when it does not know the name: with a
    // handler under "SigPath", "SigPath.Foo" ends there with null and is not offered to the
    // built-ins.
    if (runHandler(cmd, params, result))
        return;
    runBuiltin(cmd, params, result);
}

bool NativeCommandDispatcher::runHandler(const std::string& cmd, const Json::Value& params,
                                         Json::Value& result)
{
    const auto dot = cmd.find('.');
    if (dot == std::string::npos)
        return false;
    const std::string prefix = cmd.substr(0, dot);
    NativeCommandHandler* target = handler(prefix);
    if (target == nullptr)
        return false;
    if (prefix == kWindowPrefix && !onMessageThread())
    {
        // The record points at this call's own arguments. They stay valid because
        // callFunctionOnMessageThread blocks until the function has run, and result is filled by
        // then.
        Call call{this, &cmd, &params, &result};
        juce::MessageManager::getInstance()->callFunctionOnMessageThread(&executeNativeCommandWrapper, &call);
        return true;
    }
    const std::string name = cmd.substr(dot + 1);
    NativeContext ctx{processor, editor.editorComponent(), editor.webview(), name, params, result};
    target->processCommand(ctx);
    return true;
}

void NativeCommandDispatcher::runBuiltin(const std::string& cmd, const Json::Value& params,
                                         Json::Value& result)
{
    BuiltinContext ctx{processor,
                       &editor,
                       engine,
                       engine != nullptr ? engine->input() : nullptr,
                       engine != nullptr ? engine->output() : nullptr,
                       params,
                       result};
    if (const auto* command = builtinTable.find(cmd))
        (*command)(ctx);
    else if (extendedCommands)
        extendedCommands(cmd, params, result);
}
