/*
 * Leaves the action to Do1, whose result decides whether Do reports it to the editor.
 */
#pragma once

#include "shell/ICVAudioEditorBehavior.h"

class IMidiNotifyBehavior : public ICVAudioEditorBehavior
{
public:
    using ICVAudioEditorBehavior::ICVAudioEditorBehavior;
    void Do(void* argument) override;

protected:
    virtual bool Do1(void* argument) = 0;
};
