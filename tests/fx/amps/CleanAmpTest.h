#pragma once

#include "fx/amps/AmpTest.h"

#include "fx/amps/CleanAmp.h"

// The registry identifiers of the clean guitar models.
inline const char* const kCleanAmps[] = {"Twin",     "TwinTwyl", "RolandJC120", "JC120Vorn",
                                         "Deluxe57", "Deluxe65", "DrZ",         "Bassman"};

using MadeClean = MadeChain<CleanAmp>;
