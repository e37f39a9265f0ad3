#pragma once

#include "fx/amps/guitar/GurusChannel.h"

// "LeadChannel": the "Lead" switch sets both tube stages.
class ampGurusClean final : public GurusChannel
{
public:
    ampGurusClean();

private:
    void applySwitch(AmpRole role, bool upper) override;
};
