/*
 * Sends parameter 0 to both the voicing and the cabinet simulator, and the other parameters to the
 * voicing alone. A block passes through either the equaliser cabinet or the simulator, then
 * through the shared voicing stage in place.
 */
#include "ampkit/cabinet/vexaCab.h"

namespace
{
// No cabinet, level 0.5.
constexpr FxParameterSpec kParameters[vexaCab::kNumParameters] = {{0.0f}, {0.0f}, {0.5f},
                                                                  {0.0f}, {0.0f}, {0.0f}};
} // namespace

// Every parameter is applied at 0 first, as a new module's filters and glides start from there.
vexaCab::vexaCab() : AmpModuleFx(kParameters)
{
    m_voicing.setupFixedFilters();
    setAll(0.0f);
    setParameter(0, 0.0f);
    setParameter(2, 0.5f);
}

vexaCab::~vexaCab() = default;

void vexaCab::onSampleRateChanged()
{
    m_voicing.setupFixedFilters();
    reapplyParameters();
}

void vexaCab::applyParameter(int index, float value)
{
    if (index != 0)
    {
        m_voicing.applyParameter(index, value);
        return;
    }
    // A code of another kind sets the simulator to type 0, so that an earlier recorded type does
    // not stay selected.
    const CabCode code = CabCode::decode(value);
    m_voicing.applyCode(code);
    m_cab.setType(code.kind == CabCode::Kind::Recorded ? code.entry : 0u);
}

void vexaCab::processMono(float* y, int n) noexcept
{
    m_voicing.stepSmoothers();
    if (m_voicing.equaliserMode())
        m_voicing.equaliserCabinet(y, y, n);
    else
        m_cab.vDSP_firProcess(y, y, static_cast<unsigned>(n));
    m_voicing.voice(y, n);
}
