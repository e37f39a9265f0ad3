#pragma once

#include "fx/amps/guitar/GurusChannel.h"

// "SexyChannel": fixed tube gains.
class ampGurusSexy final : public GurusChannel
{
public:
    ampGurusSexy();
};
