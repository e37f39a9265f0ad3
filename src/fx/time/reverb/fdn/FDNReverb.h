#pragma once

#include "dsp/BlockChunks.h"
#include "dsp/FiltBiQuad.h"
#include "dsp/FxCommon.h"
#include "fx/time/reverb/StereoSteps.h"
#include "fx/time/reverb/fdn/FDNNetworkWide.h"

#include <array>
#include <memory>
#include <vector>

// Mono feedback-delay-network reverb engine, owned by the rack reverb (no registry identifier):
// input band limits, six early combs, a twelve-line network with an orthogonal feedback matrix
// and a low/high shelf per line (separate decay times below and above a crossover), an
// equaliser on each part, pre-delay and mix. 31 parameters, 0..1. process() is the per-sample
// path in double precision, process_vDSP() the block path in single precision; both take
// blocks of any length.
class FDNReverb : public FxCommon
{
public:
    using Quad = float __attribute__((vector_size(16)));
    static constexpr int kNumNetworkLines = 12;
    static constexpr int kNumCombLines = 6;
    static constexpr int kNumLines = kNumNetworkLines + kNumCombLines;
    // Line storage: the longest line fits up to about 258 kHz.
    static constexpr int kLineSize = 16384;
    static constexpr int kPreDelaySize = 20000;
    static constexpr int kNumParameters = 31;

    // Row-major, row k the new input of line k from the outputs of lines 0..11.
    static const std::array<double, 144> FB;
    static const std::array<float, 144> FB_vDSP;

    // First-order line filter (b0 + b1 z^-1) / (1 + a1 z^-1) through the second-order recursion.
    struct HalfBiquad
    {
        double a1 = 0.0, b0 = 1.0, b1 = 0.0;
        double state = 0.0;                // per-sample path
        float coeffs[5] = {1, 0, 0, 0, 0}; // b0, b1, b2, a1, a2 for the block path
        float x1 = 0.0f, x2 = 0.0f, y1 = 0.0f, y2 = 0.0f;
        void ProcessBlock(const float* src, float* dst, int n) noexcept;
        void clearHistory() noexcept { state = x1 = x2 = y1 = y2 = 0.0; }
    };

    FDNReverb();
    ~FDNReverb() override;

    std::wstring getParameterText(int index) override;
    void capability(FxCapability& c) override { c = AllChannels; }
    // Empties the lines and the pre-delay, sets the line lengths for the current rate and
    // applies every stored value again (filters keep their memories).
    void reset() override;
    // Silences every filter's and line filter's memory.
    void clearFilters() noexcept;

    using FxCommon::process;
    void process(float** in, float** out, int n) noexcept;
    // runBlock over in[0] into out[0].
    void process_vDSP(float** in, float** out, int n) noexcept;
    // The block path over n frames of any length (out == in allowed); the result does not
    // depend on how a signal is cut into blocks.
    void runBlock(const float* in, float* out, int n) noexcept;
    // runBlock of a over inA and of b over inB in one pass, their filter chains in vector lanes,
    // so that the two engines' recursions overlap; each engine's output has the bits its own
    // runBlock gives. Buffers of one engine may alias each other, not the other engine's.
    // With shelves (a's and b's), each input runs through its shelf first, as the engine's own
    // input; where the wide forms run, the shelves and the input filters fuse (within rounding).
    // From one call to the next, a keeps both engines' filter histories in its lanes.
    static void runBlockPair(FDNReverb& a, const float* inA, float* outA, FDNReverb& b, const float* inB,
                             float* outB, int n, BiquadTdfStep (*shelves)[2] = nullptr) noexcept;

    void designShelf(double* unused, long length, double crossover, double rt60Low, double rt60High) noexcept;
    void designParametric(double* unused, double frequency, double gainDb, double q) noexcept;

    long lineDelay(int line) const noexcept { return m_delay[static_cast<size_t>(line)]; }
    int preDelay() const noexcept { return m_iPreDelay; }
    double crossover() const noexcept { return m_crossover; }
    const HalfBiquad& lineFilter(int k) const noexcept { return m_lineFilters[static_cast<size_t>(k)]; }
    const std::array<double, 5>& parametric() const noexcept { return m_parametric; }
    // Runs the network in its plain form from now on, as a processor without AVX2 does (the wide
    // forms agree within rounding).
    void keepPlainForms() noexcept;

protected:
    void applyParameter(int index, float value) noexcept override;
    void processBlock(const IFxCommon::ProcessParam& p) noexcept override;

private:
    void setLineDelays() noexcept;
    void designLines() noexcept;
    void clearLines() noexcept;
    void advance() noexcept;
    double combBank(double x) noexcept;
    void combRun(const float* x, float* early, int n) noexcept;
    static constexpr int kNumChainFilters = 9;
    // Frames of the network run at once (a multiple of 8), at most the shortest line.
    static constexpr int kNetworkRun = 64;
    // The line filters' block-path coefficients and histories, as the sample loop holds them.
    struct NetworkState
    {
        float b0[kNumNetworkLines], b1[kNumNetworkLines], a1[kNumNetworkLines];
        float x1[kNumNetworkLines], y1[kNumNetworkLines];
    };
    NetworkState loadNetwork() const noexcept;
    void storeNetwork(const NetworkState& net) noexcept;
    void networkRun(NetworkState& net, const float* filtered, float* late, int n) noexcept;
    // The line filters over the rows with their late input (line-major, n samples).
    void networkFilters(NetworkState& net, const float (*rows)[kNetworkRun], int n) noexcept;
    // The product and the line filters in one wide pass.
    void networkWide(NetworkState& net, const float* const* lines, const double* injected, float* late,
                     int n) noexcept;
    // The network in its AVX2 form, over rings laid out frame by frame.
    void networkFrames(NetworkState& net, const float* filtered, float* late, int n) noexcept;
    void linesFromFrames();
    // Where the run's filtered lines go: straight to the rings, or to y where the run wraps.
    bool destinations(float (*y)[kNetworkRun], float** dst, int n) noexcept;
    void finishRun(const float (*y)[kNetworkRun], bool wraps, int n) noexcept;
    float preDelayed(float early, float late, float dry) noexcept;
    void preDelayRun(const float* e, const float* l, const float* dry, float* out, int n) noexcept;
    std::array<FiltBiQuad*, kNumChainFilters> chainFilters() noexcept;
    // One run of runBlockPair (no longer than either network run allows).
    struct PairChains;
    // runBlockPair's lanes, kept in engine a from block to block: while they are, they hold both
    // engines' chain and line filter histories (the filters' own are stale), a holds the pair and
    // each engine's m_partner is the other.
    struct PairLanes;
    static void takePair(FDNReverb& a, FDNReverb& b) noexcept;
    // The lanes' histories back to both engines' filters, and the pair ended; before anything else
    // reads or changes the filters.
    void settlePair() noexcept;
    static void runPair(FDNReverb& a, const float* inA, float* outA, FDNReverb& b, const float* inB,
                        float* outB, int run, PairChains& c, NetworkState (&net)[2],
                        BiquadTdfStep (*shelves)[2]) noexcept;
    static void mixedChains(const FDNReverb& a, const FDNReverb& b, PairChains& c,
                            float (*early)[kNetworkRun], float (*late)[kNetworkRun], int run) noexcept;
    const double* line(int k) const noexcept { return m_lines.data() + static_cast<size_t>(k) * kLineStride; }
    double* line(int k) noexcept { return m_lines.data() + static_cast<size_t>(k) * kLineStride; }
    // The block path's network lines: line k's ring at k * kLineStride, written forwards at one
    // shared index. It writes only single-precision values, so it keeps them as floats.
    float* networkLine(int k) noexcept
    {
        return m_networkLines.data() + static_cast<size_t>(k) * kLineStride;
    }
    // Index i of line k's ring.
    int at(int k, long i) const noexcept { return static_cast<int>(i & m_mask[static_cast<size_t>(k)]); }

    // Lines lie kLineStride apart, so that the lines' samples at one index fall in different
    // cache sets; all are written at one shared index.
    static constexpr int kLineStride = kLineSize + 16;
    std::vector<double> m_lines;
    // Line-major, or frame by frame for the AVX2 form (see FdnNetworkWide::Frames).
    std::vector<float> m_networkLines;
    // Each line uses the smallest power-of-two ring of its storage that holds its delay and a
    // network run: the shared index masked to it finds the same samples, in less memory.
    std::array<long, kNumLines> m_mask{};
    long m_networkMask = kLineSize - 1; // the block path's network rings
    long m_iNetworkWrite = 0;
    std::array<long, kNumLines> m_delay{};
    int m_iShortestNetworkLine = 1;
    int m_iShortestComb = 1;
    int m_iWrite = 0;
    std::array<HalfBiquad, kNumNetworkLines> m_lineFilters{};
    // Per line, c^(i + 1) for the wide form, c = -a1 of the block path.
    float m_rise[kNumNetworkLines][16] = {};
    // The wide form's unfinished group: its terms and the output before it, per line.
    float m_partial[kNumNetworkLines][16] = {};
    float m_carry[kNumNetworkLines] = {};
    FdnNetworkWide::Form m_form = FdnNetworkWide::Form::plain;
    double m_rt60Low = 1.0, m_rt60High = 1.0, m_crossover = 1000.0;
    double m_shelfB0 = 1.0, m_shelfB1 = 0.0, m_shelfA1 = 0.0;
    std::array<double, 5> m_parametric{};
    float m_fDry = 1.0f, m_fEarly = 1.0f, m_fLate = 1.0f, m_fMix = 0.0f;
    FiltBiQuad m_inHP, m_inLP;
    FiltBiQuad m_earlyLS, m_earlyHS, m_earlyPK, m_earlyPresence;
    FiltBiQuad m_lateLS, m_lateHS, m_latePK;
    std::vector<float> m_pre;
    int m_iPreWrite = 0;
    int m_iPreDelay = 0;
    std::unique_ptr<PairLanes> m_pairLanes;
    FDNReverb* m_partner = nullptr;
    bool m_holdsPair = false;
};
