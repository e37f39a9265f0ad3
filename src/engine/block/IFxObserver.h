#pragma once

#include "engine/graph/IObserver.h"

class CFx;

// Follows a block's power and parameter changes. Told outside the block's lock.
class IFxObserver : public cv::audioprocessor::IObserver
{
public:
    virtual void fxActivationChanged(CFx* block) = 0;
    virtual void fxParameterChanged(CFx* block, int index) = 0;
};
