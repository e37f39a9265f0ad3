#pragma once

#include "ampkit/cabinet/BinaryFir.h"
#include "ampkit/cabinet/CabVoicing.h"
#include "ampkit/cabinet/ProcessFIR.h"
#include "ampkit/cabinet/ToneControl.h"
#include "ampkit/common/AmpModuleFx.h"

// "vexa.CabAMCombine": the cabinet module without the cabinet simulator (a recorded response
// comes in the match FIR, binary data 0, sizes in bytes), followed by the match filter, a
// three-band tone control and the match amount. Mono: channel 0.
// Parameters: 0 cabinet code, 1 microphone, 2 level, 3 and 4 position, 5 distance, 6 match
// amount, 7 output gain, 8 low shelf, 9 presence, 10 high shelf.
class vexaCabAMCombine : public AmpModuleFx
{
public:
    static constexpr int kNumParameters = 11;
    static constexpr int kStartMatchLength = 512; // floats

    vexaCabAMCombine();
    ~vexaCabAMCombine() override;

    void onSampleRateChanged() override;
    // Keeps every state, as vexaCab does.
    void reset() override {}
    bool setBinaryData(int dataId, void* buffer, int bufferSize) override;
    int getBinaryDataSize(int dataId) override { return m_matchFir.size(dataId); }
    bool getBinaryData(int dataId, void* buffer, int bufferSize) override;

    int matchLength() const noexcept { return m_matchFir.length(); }

protected:
    void applyParameter(int index, float value) override;
    std::wstring parameterText(int index) override { return FxCommon::getParameterText(index); }
    void processMono(float* y, int n) noexcept override;

private:
    void match(float* y, int n) noexcept;

    CabVoicing m_voicing;
    float m_fMatchAmount = 0.0f;
    float m_fOutputGain = 1.0f; // linear
    ToneControl m_tone;
    ProcessFIR m_matchFilter;
    BinaryFir m_matchFir{kStartMatchLength};
};
