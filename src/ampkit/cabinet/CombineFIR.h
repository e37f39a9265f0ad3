#pragma once

#include "ampkit/cabinet/ProcessFIR.h"
#include "dsp/AutoBuffer.h"
#include "dsp/FxCommon.h"

// "vexa.combineFIR": convolves a user FIR (binary data, sizes in floats) with the 44.1 kHz
// factory response of a cabinet code and serves the first 512 floats of the result as binary
// data. The combination is recomputed on the control thread whenever the code or the user FIR
// changes; the audio passes through unchanged.
class CombineFIR : public FxCommon
{
public:
    static constexpr int kServedLength = 512; // floats
    static constexpr int kResponseTaps = 471;

    CombineFIR();
    ~CombineFIR() override;

    // No stored parameters (the count is 0 and every value reads 0), but any index takes a
    // cabinet code (exact comparison): a command, which any other value, NaN included, leaves
    // without effect.
    void setParameter(int index, float value) override;
    // Any id; bufferSize counts floats. Refused (false) for a null buffer or no floats.
    bool setBinaryData(int dataId, void* buffer, int bufferSize) override;
    int getBinaryDataSize(int) override { return kServedLength; }
    // Any id; false when count is below 512 floats.
    bool getBinaryData(int dataId, void* buffer, int count) override;

    // The code as setParameter takes it, then count floats as the user FIR, in one computation.
    bool setFIRData(float code, const float* data, int count);
    int getCombinedFIRDataSize() const noexcept { return kServedLength; }
    // Copies 512 floats; false when count is below that.
    bool getCombinedFIRData(float* dst, int count) const;

    bool applying() const noexcept { return m_fApply == 1.0f; }

protected:
    void processBlock(const IFxCommon::ProcessParam& p) noexcept override;

private:
    bool applyCode(float value) noexcept;
    void storeUserFir(const float* data, int count);
    void recompute();

    float m_fApply = 1.0f;
    AutoBuffer m_combined; // max(user length, 512) floats; zeros past the user FIR
    int m_iUserLength = 2048;
    AutoBuffer m_user;
    const float* m_response = nullptr; // 44.1 kHz database response, not owned
    ProcessFIR m_filter;
};
