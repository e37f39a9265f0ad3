/*
 * Filters audio through a loudspeaker cabinet response as a long FIR. Both setters go through
 * select(), which looks the response up for the current sample rate, resets the tap count to the
 * database's and passes both to the engine. The audio call then only copies or convolves.
 */
#include "dsp/cabinet/CabSim.h"

#include "dsp/cabinet/CabDatabase.h"

#include <algorithm>
#include <cmath>
#include <cstring>

CabSim::CabSim()
{
    setType(1);
}

void CabSim::setType(unsigned entry)
{
    type = std::min(entry, CabDatabase::numEntries - 1);
    active = type != 0;
    select(type);
}

void CabSim::setTypeFloat(float x)
{
    // Truncates: x = 0.51 gives 24.48, hence entry 24. NaN or infinity gives entry 0.
    const float e = std::isfinite(x) ? std::clamp(48.0f * x, 0.0f, 48.0f) : 0.0f;
    select(static_cast<unsigned>(e));
}

void CabSim::select(unsigned entry)
{
    const CabDatabase* db = CabDatabase::forRate(LibCommon::sampleRate);
    if (db == nullptr)
        return;
    const CabDatabaseEntry& e = (*db)[entry];
    response = e.response;
    responseLength = e.length;
    setFirLength(db->taps());
}

void CabSim::setFirLength(int n)
{
    const int longest = response != nullptr ? responseLength : CabDatabase::maxLength();
    taps = std::clamp(n, 1, longest);
    updateEngine();
}

void CabSim::updateEngine()
{
    // Comparing pointer and tap count spares the engine a needless new response.
    if (response == nullptr || (response == engineResponse && taps == engineTaps))
        return;
    engine.setResponse(response, taps);
    engineResponse = response;
    engineTaps = taps;
}

const char* CabSim::getName() const
{
    return s_CabDatabase_44[type].name;
}

void CabSim::vDSP_firProcess(const float* in, float* out, unsigned n) noexcept
{
    if (!active || response == nullptr)
    {
        if (in != out)
            std::memmove(out, in, sizeof(float) * n);
        return;
    }
    engine.process(in, out, static_cast<int>(n));
}
