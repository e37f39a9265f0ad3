#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <string>

class IWebview;
class KeltoSigPathModel;
class MessageNotifyData;

// The pause after a batch, and after one that held a preset switch (tests shorten them).
struct MessageNotifyPauses
{
    int batchMs = 70;
    int presetHoldMs = 5000;
};

// Reports to the page what MIDI control and host automation changed: at most one batch per
// pause, the newest value of each block parameter only, and a long hold after a preset switch
// so the page can redraw the whole path; unblock() (the page's "NotifySigPathUpdate") ends a
// pause at once. Below normal priority; it never blocks a producer.
class MessageNotifyThread : public juce::Thread
{
public:
    using Pauses = MessageNotifyPauses;

    // None owned; the web view and the model may be null (then nothing is sent, or every block
    // reads as off).
    MessageNotifyThread(MessageNotifyData* mailbox, IWebview* view, KeltoSigPathModel* pathModel,
                        Pauses pauses = {});
    ~MessageNotifyThread() override;

    void run() override;
    // One batch; true when it held a preset switch.
    bool flush();
    void emit(const std::string& name, const std::string& text);
    // Ends the current pause.
    void unblock() { notify(); }
    // Ends the thread wherever it waits; false when it did not end within 5000 ms.
    bool stop();

private:
    void emitParameterChanges();

    MessageNotifyData* data;
    IWebview* webview;
    KeltoSigPathModel* model;
    const Pauses pause;
    std::atomic<bool> running{true};
};
