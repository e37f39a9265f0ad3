#pragma once

#include <memory>

class CVMessage;

namespace juce
{
class AudioProcessorEditor;
}

// What the processor needs of its editor, which lives in a library above this one. The editor
// is made once, by the factory the application installs (CVAudioProcessor::setEditorFactory),
// and kept until the processor is destroyed. Without a factory the processor has no editor:
// automation is applied without a report and notifications are skipped.
class IProcessorEditor
{
public:
    virtual ~IProcessorEditor() = default;

    // Applies a host-automation value and reports the changed block parameters to the page.
    virtual void processAutomationAndNotify(int slot, float value) = 0;
    virtual void notifyBpmChanged(double bpm) = 0;
    virtual void notifyChannelChanged(int outputs) = 0;
    virtual void notifyBottomBarChanged() = 0;
    virtual void setWindowAttached(bool attached) = 0;
    // Queues a MIDI behaviour's report for the page (worker thread); a type-1 message first
    // empties the reports still waiting. Without a page there is nothing to report to.
    virtual void insertMessage(std::shared_ptr<CVMessage> message) { (void)message; }
    // A new plug-in window (860 by 650) around this editor; the caller owns it.
    virtual juce::AudioProcessorEditor* createWrapper() = 0;
};
