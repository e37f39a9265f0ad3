/*
 * Opens a named pipe and turns an arriving message into a command: the bytes become text, the text
 * a JSON object, and its "cmd" and "param" go to the dispatcher. A message that fails one of these
 * steps is dropped.
 */
#include "bridge/CVIPCServer.h"

#include "bridge/IPCNativeCommandHandler.h"
#include "bridge/NativeCommandDispatcher.h"
#include "bridge/PipePath.h"
#include "model/CVLogWithSrcLocation.h"
#include "model/JsonInput.h"

CVIPCServer::CVIPCServer(NativeCommandDispatcher& dispatcher, const std::string& pipeName)
    : commands(dispatcher)
{
    if (open(pipeName))
        CVLogWithSrcLocation(__FILE__, __LINE__, "create pipe success.");
    else
        CVLogWithSrcLocation(__FILE__, __LINE__, "create pipe failure!");
}

CVIPCServer::~CVIPCServer()
{
    disconnect();
}

bool CVIPCServer::open(const std::string& pipeName)
{
    const std::string path = PipePath::forName(pipeName);
    if (!PipePath::freeOrOwn(path))
    {
        CVLogWithSrcLocation(__FILE__, __LINE__, "[ERROR] the pipe %s is not this user's own",
                             pipeName.c_str());
        return false;
    }
    if (!createPipe(juce::String::fromUTF8(path.c_str()), kTimeoutMs))
        return false;
    // Made between the check and the creation by someone else: not listened to.
    if (PipePath::ownFifos(path))
        return true;
    // Closes the pipe just created, so the server ends up unconnected, as after any other failure.
    disconnect();
    return false;
}

void CVIPCServer::messageReceived(const juce::MemoryBlock& message)
{
    const std::string text = textOf(message);
    CVLogWithSrcLocation(__FILE__, __LINE__, "message received: %s", text.c_str());
    Json::Value received;
    if (!JsonInput::parseObject(text, received, "pipe message"))
        return;
    const Json::Value& cmd = JsonInput::member(received, "cmd");
    // rfind from position 0 can match only at the start, so this is a prefix test: "IPC.Open"
    // passes, "Native.Open" and a bare "IPC" do not.
    if (!cmd.isString() || cmd.asString().rfind("IPC.", 0) != 0)
    {
        CVLogWithSrcLocation(__FILE__, __LINE__, "[ERROR] a pipe message may run only \"IPC.\" commands");
        return;
    }
    Json::Value result;
    // Not used by name: what counts is its lifetime, which must begin before the command runs and
    // end after it.
    const IPCNativeCommandHandler::PipeDelivery delivery;
    commands.executeNativeCommand(cmd.asString(), JsonInput::member(received, "param"), result);
}
