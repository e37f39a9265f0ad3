/*
 * Removes a pedal from this instance's signal path and, when the command comes from the page,
 * first sends it through a named pipe to another instance. A thread-local flag, raised by a
 * PipeDelivery object for as long as it lives, decides which of the two ways unlinkPedal takes.
 * Both ways end in removePedals, which repeats search and removal until no match is left. A second
 * command only passes a notification on to the page.
 */
#include "bridge/IPCNativeCommandHandler.h"

#include "bridge/CVIPCClient.h"
#include "bridge/CommandParams.h"
#include "bridge/IWebview.h"
#include "bridge/NativeContext.h"
#include "model/CVLogWithSrcLocation.h"
#include "model/JsonInput.h"
#include "state/KeltoSigPathModel.h"

namespace
{
// Per thread, so a delivery on one thread does not change how a page command on another is
// treated.
thread_local bool fromPipe = false;

// More pedals than a path can hold: a removal that does not take stops the loop.
constexpr int kMaxRemovals = 256;
} // namespace

IPCNativeCommandHandler::PipeDelivery::PipeDelivery() : outer(fromPipe)
{
    // The saved outer value lets deliveries nest: when an inner one ends, the flag stays true for
    // the outer one.
    fromPipe = true;
}

IPCNativeCommandHandler::PipeDelivery::~PipeDelivery()
{
    fromPipe = outer;
}

IPCNativeCommandHandler::IPCNativeCommandHandler(KeltoSigPathModel* model) : keltoSigPathModel(model)
{
    addCommands({{"UnlinkPedal", [this](NativeContext& ctx) { unlinkPedal(ctx); }},
                 {"onUpdateVexaPedal", [](NativeContext& ctx)
                  {
                      if (ctx.webview != nullptr)
                          ctx.webview->evaluateScript("Native.onNativeNotify('onUpdateVexaPedal')");
                  }}});
}

IPCNativeCommandHandler::~IPCNativeCommandHandler() = default;

void IPCNativeCommandHandler::unlinkPedal(NativeContext& ctx)
{
    const Json::Value& id = JsonInput::member(ctx.params, "pedalId");
    const bool hasPedal = !id.isNull();
    const std::string pedalId = hasPedal ? CommandParams::asString(id) : "";
    if (fromPipe)
    {
        if (hasPedal)
            removePedals(pedalId);
        return;
    }
    const Json::Value& target = JsonInput::member(ctx.params, "notifyToPlugin");
    // Without a target the pedal stays here too, and ctx.result is left as it was.
    if (target.isNull())
        return;
    const std::string pipeName = CommandParams::asString(target);
    Json::Value message;
    message["cmd"] = "IPC.UnlinkPedal";
    message["param"] = ctx.params;
    const std::string text = message.toStyledString();
    bool sent = false;
    {
        CVIPCClient client(pipeName);
        sent = client.sendCommand(text);
    }
    if (sent)
    {
        CVLogWithSrcLocation(__FILE__, __LINE__, "send the message: %s to plugin: %s success.", text.c_str(),
                             pipeName.c_str());
        if (hasPedal)
            removePedals(pedalId);
    }
    else
        CVLogWithSrcLocation(__FILE__, __LINE__, "send the message: %s to plugin: %s failure!", text.c_str(),
                             pipeName.c_str());
    ctx.result = sent;
}

void IPCNativeCommandHandler::removePedals(const std::string& pedalId)
{
    if (keltoSigPathModel == nullptr)
        return;
    // A removal can shift the positions after it, so each round searches again from the start; a
    // negative section or row means no match is left.
    for (int removed = 0; removed < kMaxRemovals; ++removed)
    {
        const SPIndex at = keltoSigPathModel->findFirstOfDistPedalOnSigPathByPedalID(pedalId);
        if (at.section < 0 || at.row < 0)
            return;
        keltoSigPathModel->Remove(at.section, at.row);
    }
}
