/*
 * Runs the loop that empties the mailbox and reports to the page through script calls. Each round
 * sleeps until something is recorded, sends it in flush() and then pauses, longer after a preset
 * switch. The mailbox must outlive the thread and may not be null, while the web view and the
 * model may be.
 */
#include "bridge/MessageNotifyThread.h"

#include "bridge/IWebview.h"
#include "bridge/MessageNotifyData.h"
#include "model/CVLogWithSrcLocation.h"
#include "shell/CVMessage.h"
#include "state/KeltoSigPathModel.h"

namespace
{
constexpr int kPresetSwitch = 1;
constexpr int kChannelSelect = 3;
constexpr int kStopWaitMs = 5000;
} // namespace

MessageNotifyThread::MessageNotifyThread(MessageNotifyData* mailbox, IWebview* view,
                                         KeltoSigPathModel* pathModel, Pauses pauses)
    : juce::Thread("MessageNotifyThread"), data(mailbox), webview(view), model(pathModel), pause(pauses)
{
}

MessageNotifyThread::~MessageNotifyThread()
{
    stop();
}

bool MessageNotifyThread::stop()
{
    // The flag is cleared before exit() wakes the thread, so the woken loop sees it and ends.
    // stopThread alone would not end a wait on the mailbox's event.
    running.store(false);
    data->exit();
    return stopThread(kStopWaitMs);
}

void MessageNotifyThread::run()
{
    CVLogWithSrcLocation(__FILE__, __LINE__, "start MessageNotifyThread..");
    while (running.load() && !threadShouldExit())
    {
        if (data->isEmpty())
            data->wait();
        // exit() ends the wait too, so the flags are checked again before anything is sent.
        if (!running.load() || threadShouldExit())
            break;
        const bool presetSwitched = flush();
        // Producers do not end the pause: what arrives meanwhile joins the next batch.
        wait(presetSwitched ? pause.presetHoldMs : pause.batchMs);
    }
}

bool MessageNotifyThread::flush()
{
    MessageNotifyData::Queue& queue = data->getMessageQueue();
    // Only the last channel selection is kept, and it goes out after the parameter changes. A
    // preset switch discards an earlier one: channel A, preset, channel B sends the preset and
    // then B.
    std::string channelText;
    bool presetSwitched = false;
    while (!queue.empty())
    {
        const MessageNotifyData::Message message = std::move(queue.front());
        queue.pop_front();
        if (message == nullptr)
            continue;
        if (message->type == kChannelSelect)
        {
            channelText = message->getData();
            continue;
        }
        if (message->type == kPresetSwitch)
        {
            emit("onUpdateSigpath", message->getData());
            emit("updateCurrentPresetName", "{}");
            channelText.clear();
            presetSwitched = true;
            continue;
        }
        emit("MIDIControlTriggered", message->getData());
    }
    emitParameterChanges();
    if (!channelText.empty())
        emit("MIDIControlTriggered", channelText);
    return presetSwitched;
}

void MessageNotifyThread::emitParameterChanges()
{
    const MessageNotifyData::ChangeMap changes = data->getFxChangeMap();
    if (changes.empty())
        return;
    Json::Value blocks(Json::arrayValue);
    for (const auto& [index, values] : changes)
    {
        Json::Value block;
        block["index"]["section"] = index.section;
        block["index"]["row"] = index.row;
        // The state is read when the batch is built, not when the value changed; without a model
        // it is false.
        block["active"] = model != nullptr && model->IsActive(index.section, index.row);
        Json::Value& parameters = block["parameters"] = Json::Value(Json::arrayValue);
        for (const auto& [pid, value] : values)
        {
            Json::Value entry;
            entry["pid"] = pid;
            entry["value"] = static_cast<double>(value);
            parameters.append(entry);
        }
        blocks.append(block);
    }
    emit("audioProcessor.panelParamChanged", CVMessage::styled(blocks));
}

void MessageNotifyThread::emit(const std::string& name, const std::string& text)
{
    // The text is inserted unquoted and must therefore be a valid script expression: "{}" gives
    // Native.onNativeNotify('updateCurrentPresetName',{}).
    if (webview != nullptr)
        webview->evaluateScript("Native.onNativeNotify('" + name + "'," + text + ")");
}
