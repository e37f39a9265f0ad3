/*
 * Prepares the shaper first, since the pair histories are set up from its polyphase tables.
 */
#include "fx/drive/CurveOversampler.h"

void CurveOversampler::prepare()
{
    m_shaper.prepare();
    m_pairs.prepare(m_shaper.polyphase());
}
