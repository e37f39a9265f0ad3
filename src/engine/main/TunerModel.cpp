/*
 * Feeds the first channel to a pitch detector and publishes its results for other threads. Process
 * gathers one block's results locally, stores them together under readingsLock, then passes the
 * audio on or silences it. The setters go straight to the detector, which this class creates and
 * deletes.
 */
#include "engine/main/TunerModel.h"

#include "dsp/tuner/ITuner.h"
#include "engine/graph/ChannelBufferSet.h"
#include "model/ScopeLock.h"
#include "platform/VectorDSP.h"

#include <iterator>

TunerModel::TunerModel() : tuner(ITuner::create()) {}

TunerModel::~TunerModel()
{
    delete tuner;
}

void TunerModel::onSystemParamChanged(const SystemParam& sp)
{
    tuner->setSampleRate(static_cast<float>(sp.sampleRate));
}

void TunerModel::setDetectionThreshold(float x)
{
    // Detector parameters 4 to 6 are the thresholds set here; 0 to 3 are results that Process
    // reads.
    tuner->setParameter(4, x);
}

void TunerModel::setNoHarmonicThreshold(float x)
{
    tuner->setParameter(5, x);
}

void TunerModel::setResetNoHarmonicThreshold(float x)
{
    tuner->setParameter(6, x);
}

void TunerModel::setA4Freq(float hz)
{
    tuner->setA4Freq(hz);
    a4Freq = hz;
}

bool TunerModel::Process(ProcessParam* pp) noexcept
{
    if (!IsActive() || pp->channels < 1)
        return false;
    float* in[1] = {pp->inputs[0].data};
    tuner->process(in, in, pp->inputs[0].length);
    Readings now;
    now.frequency = tuner->getParameter(0);
    now.cent = tuner->getParameter(1);
    now.octave = tuner->getParameter(2);
    now.noSignal = tuner->getParameter(3);
    const std::wstring note = tuner->getParameterText(0); // one or two characters: no allocation
    // copy returns the number of characters written, which is where the terminator goes: 2 for
    // "A#". The limit of size - 1 keeps room for it.
    now.noteName[note.copy(now.noteName, std::size(now.noteName) - 1)] = L'\0';
    {
        // Held only for the assignment, so a reader never delays the audio thread for longer than
        // one small copy.
        ScopeLock hold(readingsLock);
        last = now;
    }
    for (int ch = pp->channels - 1; ch >= 0; --ch)
        cv::audioprocessor::ChannelBufferSet::copy(pp->inputs[ch], pp->outputs[ch]);
    // Silenced after the detector has run, so muting does not affect the readings.
    if (outputMuted)
        for (int ch = 0; ch < pp->channels; ++ch)
            if (pp->outputs[ch].length > 0)
                vDSP_vclr(pp->outputs[ch].data, 1, static_cast<vDSP_Length>(pp->outputs[ch].length));
    return true;
}

TunerModel::Readings TunerModel::readings()
{
    // Copying under the lock keeps note and cent from the same block.
    ScopeLock hold(readingsLock);
    return last;
}
