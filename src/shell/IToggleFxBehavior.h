#pragma once

#include "shell/ICVAudioEditorBehavior.h"

// Switches blocks on or off and reports them to the page, an empty list included.
class IToggleFxBehavior : public ICVAudioEditorBehavior
{
public:
    using ICVAudioEditorBehavior::ICVAudioEditorBehavior;
    void Do(void* argument) override;

protected:
    // The blocks switched: [{"index": {"section", "row"}, "active"}, ...].
    virtual Json::Value Do1(void* argument) = 0;
};
