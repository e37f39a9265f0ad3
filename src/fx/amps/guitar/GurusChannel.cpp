/*
 * Turns a two-position switch into a retuned peak or a presence position, ignoring other roles.
 */
#include "fx/amps/guitar/GurusChannel.h"

void GurusChannel::applySwitch(AmpRole role, bool upper)
{
    if (role == AmpRole::Freq)
        freq.configure(peak(-6.0f, upper ? 780.0f : 560.0f, 0.7f));
    else if (role == AmpRole::PresenceSwitch)
        setPresencePosition(upper ? 0.9f : 0.5f);
}
