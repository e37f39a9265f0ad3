/*
 * Shows the long-lived editor as a child of a short-lived window. Adding it to a new wrapper takes
 * it from the previous one, which is how the destructor can tell whether it still shows the
 * editor.
 */
#include "app/CVAudioEditorWrapper.h"

#include "app/CVAudioEditor.h"
#include "app/WindowActivation.h"
#include "model/CVLogWithSrcLocation.h"

CVAudioEditorWrapper::CVAudioEditorWrapper(juce::AudioProcessor& audioProcessor)
    : juce::AudioProcessorEditor(audioProcessor)
{
    CVLogWithSrcLocation(__FILE__, __LINE__, "CVAudioEditorWrapper constructor");
    setSize(860, 650);
}

CVAudioEditorWrapper::~CVAudioEditorWrapper()
{
    CVLogWithSrcLocation(__FILE__, __LINE__, "CVAudioEditorWrapper destructor %p", static_cast<void*>(this));
    // A newer window may have taken the editor already; only the wrapper that still shows it
    // detaches it.
    const bool showing = inner != nullptr && inner->getParentComponent() == this;
    // The parent is tested before this call, because removing the children clears it.
    removeAllChildren();
    if (showing)
        inner->setWindowAttached(false);
    inner = nullptr;
}

void CVAudioEditorWrapper::setInnerEditor(CVAudioEditor* editor)
{
    inner = editor;
    if (inner == nullptr)
        return;
    addAndMakeVisible(inner);
    inner->windowShow();
    inner->focusGained(static_cast<juce::Component::FocusChangeType>(kWindowActivationCause));
}
