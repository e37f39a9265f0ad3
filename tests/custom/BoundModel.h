#pragma once

#include "custom/BlockModel.h"
#include "custom/SigPathModel.h"
#include "dsp/LibCommon.h"
#include "engine/module/SigPathImpl.h"

// A model bound to a real engine chain at 48000 Hz; the model goes first, so its cores leave
// the chain before the chain goes.
template <class Model> struct BoundModel
{
    BoundModel()
    {
        LibCommon::sampleRate = 48000.0f;
        BlockModel::setInitSampleRate(48000.0f);
        chain.systemParam.sampleRate = 48000;
        chain.systemParam.bufferSize = 128;
        chain.systemParam.channels = 2;
        chain.onSystemParamChanged(chain.systemParam);
        model.init();
        model.sigPath()->setCore(&chain);
    }
    cv::vexa::SigPathImpl chain;
    Model model;
};
