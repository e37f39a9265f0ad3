/*
 * Turns parameters into filter designs and runs the audio path. processBlock hands pieces to
 * processPiece, which fills m_fEarly from the tap line, renders the engine into local wet buffers
 * and passes both to mixOut. The mix works on copies of the filter states and writes them back at
 * the end, so a tail carries over from one piece to the next. A voicing's shelves and weights are
 * read in that mix, while its room setting goes to the engine.
 */
#include "fx/time/reverb/FreeverbFamily.h"

#include "fx/time/reverb/StereoBlock.h"
#include "fx/time/reverb/StereoSteps.h"
#include "platform/VectorDSP.h"
#include "platform/VectorKernels.h"

FreeverbFamily::FreeverbFamily() = default;

void FreeverbFamily::reset()
{
    m_early.clear();
    // Without poisoning the filters keep their states along with the tail. Past this return they
    // are cleared too, since a NaN in a recursion would feed itself back endlessly.
    if (!StereoBlock::takePoisoned(m_guard))
        return;
    m_reverb.mute();
    for (FiltBiQuad* f : {&m_outputShelf[0], &m_outputShelf[1], &m_earlyShelf, &m_lowPass[0], &m_lowPass[1]})
        f->clearBuffer();
    // The wet signal's shelf state runs here, so clearing m_outputShelf alone would leave it.
    for (BiquadTdfStep& s : m_shelfSteps)
        s.clearState();
}

// Reads LibCommon::sampleRate, which must already hold the new rate. The shelves and low-passes
// are not redesigned here: chooseVoicing and setLowPass have to run again.
void FreeverbFamily::prepareRate() noexcept
{
    m_early.clear();
    if (m_bScaledTaps)
        m_early.setScaledTaps(LibCommon::sampleRate);
    m_reverb.setSampleRate(static_cast<int>(LibCommon::sampleRate));
}

void FreeverbFamily::chooseVoicing(const ReverbVoicing& v, float room) noexcept
{
    // Only the address is kept, and the mix reads the weights through it, so v must outlive its
    // use here.
    m_voicing = &v;
    v.applyTo(m_reverb, room);
    v.earlyShelf.designOn(m_earlyShelf);
    for (int ch = 0; ch < 2; ++ch)
    {
        v.reverbShelf.designOn(m_outputShelf[ch]);
        // The mix runs the step, not the filter, so a new design is heard only once it is taken
        // over.
        m_shelfSteps[ch].take(m_outputShelf[ch]);
    }
}

void FreeverbFamily::setLowPass(float x) noexcept
{
    // 0 gives 500 Hz, 0.5 gives 4250 Hz and 1 gives 8000 Hz.
    const float hz = 7500.0f * x + 500.0f;
    for (FiltBiQuad& f : m_lowPass)
        f.setLP(0.0f, hz, 0.7f);
}

bool FreeverbFamily::applyMixToneRoom(int index, float value) noexcept
{
    switch (index)
    {
    case 0:
        m_fMix = value;
        return true;
    case 1:
        setLowPass(value);
        return true;
    case 2:
        m_reverb.setroomsize(voicing().roomArgument(value));
        return true;
    default:
        return false;
    }
}

void FreeverbFamily::processBlock(const IFxCommon::ProcessParam& p) noexcept
{
    StereoBlock::run(p, m_guard,
                     [this](float** in, float** out, int c, int n) noexcept { processPiece(in, out, c, n); });
}

void FreeverbFamily::processPiece(float** in, float** out, int channels, int n) noexcept
{
    // The engine writes into its own buffers, so that each channel's dry input is still there
    // for the mix with in-place buffers.
    const float* left = in[0];
    const float* right = in[channels == 2 ? 1 : 0];
    // The wide form reads eight frames of every tap before writing those eight. With a tap of 5,
    // frame 5 would need what frame 0 has yet to write, so shorter taps go the plain way.
    if (channels == 2 && !m_bPlainForms && vexa::vec::fusedForms() && m_early.tapsAtLeast(8))
        m_early.processPairWide(left, right, m_fEarly, n, 0.3);
    else if (channels == 2)
        m_early.process([left, right](int j) noexcept { return EarlyTapLine::stereoFeed(left[j], right[j]); },
                        m_fEarly, n, 0.3);
    else
        m_early.process([left](int j) noexcept { return static_cast<double>(left[j]); }, m_fEarly, n, 0.3);
    // Bounds the piece: n may not exceed BlockChunks::kFrames.
    float wet[2][BlockChunks::kFrames];
    float* wets[2] = {wet[0], wet[1]};
    m_reverb.vDSP_process(in, wets, channels, n);
    mixOut(wets, in, out, channels, n);
}

void FreeverbFamily::mixOut(float* const* wet, float* const* dry, float** out, int channels, int n) noexcept
{
    BiquadStep early = m_earlyShelf.blockStep();
    BiquadStep lowPass[2] = {m_lowPass[0].blockStep(), m_lowPass[1].blockStep()};
    if (channels == 2 && !m_bPlainForms && vexa::vec::fusedForms())
        mixOutPairFused(wet, dry, out, early, lowPass, n);
    else if (channels == 2)
        mixOutPair(wet, dry, out, early, lowPass, n);
    else
    {
        const float reverbWeight = m_voicing->reverbWeight, earlyWeight = m_voicing->earlyWeight;
        const float mix = m_fMix, gain = m_fOutputGain;
        const float* left = wet[0];
        BiquadTdfStep shelf = m_shelfSteps[0];
        for (int j = 0; j < n; ++j)
        {
            // The mix level scales the wet part alone; the dry is added at full level, so a mix of
            // 0 still passes it.
            const float mixed =
                (reverbWeight * shelf.tick(left[j]) + earlyWeight * early.tick(m_fEarly[j])) * mix;
            out[0][j] = (lowPass[0].tick(mixed) + dry[0][j]) * gain;
        }
        m_shelfSteps[0] = shelf;
    }
    m_earlyShelf.keepBlockHistory(early);
    m_lowPass[0].keepBlockHistory(lowPass[0]);
    m_lowPass[1].keepBlockHistory(lowPass[1]);
}

void FreeverbFamily::mixOutPair(float* const* wet, float* const* dry, float** out, BiquadStep& early,
                                BiquadStep* lowPass, int n) noexcept
{
    using namespace StereoSteps;
    // The early shelf runs kAhead frames ahead in the low-pass vector's spare lane: the mix
    // that feeds the low-pass takes a shelf output of kAhead frames ago, so the path from one
    // to the other spans kAhead frames and stays shorter than the recursions. The first kAhead
    // frames' shelf runs alone.
    const int ahead = n < kAhead ? n : kAhead;
    // In a block of 3 frames the last entry stays zero and is not reached.
    __m128 e[kAhead] = {};
    for (int j = 0; j < ahead; ++j)
        e[j] = _mm_set1_ps(early.tick(m_fEarly[j]));
    // Built after the lead-in, because it must take over early's state as those frames left it.
    BiquadPair pass(lowPass[0], lowPass[1], early);
    TransposedPair shelf(m_shelfSteps[0], m_shelfSteps[1]);
    const __m128 rw = _mm_set1_ps(m_voicing->reverbWeight), ew = _mm_set1_ps(m_voicing->earlyWeight);
    const __m128 m = _mm_set1_ps(m_fMix), g = _mm_set1_ps(m_fOutputGain);
    const float* left = wet[0];
    const float* right = wet[1];
    // Lane 2 runs on past the block's last frame (on what the padding holds) and is dropped: its
    // state is kept when it has taken the last frame.
    int j = 0;
    // With n = 64 the first pass covers frames 0 to 59 while lane 2 shelves 4 to 63; the second
    // covers 60 to 63 with lane 2 on the padding.
    for (const int stop : {n - ahead, n})
    {
        for (; j < stop; ++j)
        {
            const __m128 mixed = _mm_mul_ps(
                _mm_add_ps(_mm_mul_ps(rw, shelf.tick(lanes(left[j], right[j]))), _mm_mul_ps(ew, e[0])), m);
            const __m128 y = pass.tick(_mm_movelh_ps(mixed, _mm_set_ss(m_fEarly[j + kAhead])));
            // e[0] is the shelf output of frame j. What lane 2 yields at frame 0 belongs to frame
            // 4: it enters at e[3] and has moved down to e[0] by then.
            for (int k = 0; k + 1 < kAhead; ++k)
                e[k] = e[k + 1];
            e[kAhead - 1] = BiquadPair::broadcastLane2(y);
            const __m128 o = _mm_mul_ps(_mm_add_ps(y, lanes(dry[0][j], dry[1][j])), g);
            out[0][j] = StereoSteps::left(o);
            out[1][j] = StereoSteps::right(o);
        }
        if (stop != n)
            pass.keepSpare(early);
    }
    shelf.keep(m_shelfSteps[0], m_shelfSteps[1]);
    pass.keep(lowPass[0], lowPass[1]);
}
