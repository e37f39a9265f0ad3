#pragma once

#include "fx/amps/guitar/ampJC120.h"

// "JC120Vorn": "RolandJC120" with another cabinet, its length scaled with the rate.
class ampJC120Vorn final : public ampJC120
{
public:
    ampJC120Vorn();
};
