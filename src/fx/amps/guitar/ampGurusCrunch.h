#pragma once

#include "fx/amps/guitar/GurusChannel.h"

// "CrunchChannel": fixed tube gains.
class ampGurusCrunch final : public GurusChannel
{
public:
    ampGurusCrunch();
};
