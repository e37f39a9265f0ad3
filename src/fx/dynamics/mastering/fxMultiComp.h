#pragma once

#include "dsp/BlockChunks.h"
#include "dsp/FiltBiQuad.h"
#include "fx/dynamics/comp/CompressorEffect.h"
#include "fx/dynamics/mastering/MasteringCompressor.h"

// "mastering.multiComp": channel 0 split by three parallel low-pass crossovers (raw Hz) into
// four bands formed by subtraction, so they always add up to the input; each band through its
// own core, with mute and solo, then summed. Band b (0..3) holds indices 9b..9b + 8: attack,
// threshold, release, ratio, gain, crossover above it (Hz), meter slot, mute, solo. 36 the
// band shown (raw 0..3), 37 and 38 two gains that are stored and not applied. Every
// setParameter writes a trace line to standard output. Blocks run in pieces through fixed
// scratch, the input read before the output is written, so in-place processing is exact.
class fxMultiComp : public CompressorEffect
{
public:
    static constexpr int kBands = 4;
    static constexpr int kBandStride = 9;
    static constexpr int kMeterDataSize = kBands * static_cast<int>(sizeof(float));

    fxMultiComp();
    ~fxMultiComp() override = default;

    void setParameter(int index, float value) override;
    void onSampleRateChanged() override;
    std::wstring getParameterText(int index) override;
    // Ids 6, 15, 24 and 33 (a band's meter slot) each give all four band gains in dB, the
    // core's -100 dB floor before the first block.
    bool getRealtimeData(int dataId, void* buffer, int bufferSize) override;
    int realtimeDataSize(int dataId) override;

    const Mastering::compressor& band(int b) const noexcept { return m_core[b]; }
    bool isMuted(int b) const noexcept { return m_bMute[b]; }
    bool isSoloed(int b) const noexcept { return m_bSolo[b]; }
    int bandShown() const noexcept { return m_iBandShown; }
    float gainA() const noexcept { return m_fGainA; }
    float gainB() const noexcept { return m_fGainB; }

protected:
    void applyParameter(int index, float value) override;
    void compressBlock(float* in, float* out, int n) noexcept override;
    void clearState() noexcept override;
    bool stateIsFinite() const noexcept override;

private:
    void applyBandParameter(int b, int role, float value);
    void applyMute(int b, bool on);
    void applySolo(int b, bool on);
    void applyBandShown(float value) noexcept;
    void processPiece(const float* in, float* out, unsigned n) noexcept;
    void sumBands(float* out, unsigned n) const noexcept;

    float m_fGainA = 1.0f; // linear, stored only
    float m_fGainB = 1.0f;
    Mastering::compressor m_core[kBands];
    FiltBiQuad m_crossover[kBands - 1];
    float m_band[kBands][BlockChunks::kFrames] = {};
    bool m_bSolo[kBands] = {};
    bool m_bMute[kBands] = {};
    int m_iBandShown = 1;
};
