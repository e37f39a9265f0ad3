/*
 * Passes the engine's requests about custom amplifiers and pedals on to the model and helper
 * classes. The listing and id queries are plain forwards. The two create calls also turn a thrown
 * load refusal into a log line and a null result, so the engine gets no block where it would
 * otherwise meet an exception.
 */
#include "custom/CustomModelServices.h"

#include "custom/BlockModel.h"
#include "custom/VEXADistortion.h"
#include "custom/VexaAmp.h"
#include "custom/VexaAmpHelper.h"
#include "custom/VexaDistortionHelper.h"
#include "engine/block/IFxDescriptor.h"
#include "engine/services/EngineServices.h"
#include "model/CVLogWithSrcLocation.h"
#include "model/Utf8Conversion.h"

void CustomModelServices::install()
{
    // Built on the first call and alive until the program exits, so the pointer given to the
    // engine stays valid after this returns. A second call registers the same object again.
    static CustomModelServices services;
    EngineServices::setCustomFxServices(&services);
}

Json::Value CustomModelServices::getAllVexaAmps()
{
    return VexaAmpHelper::getAllVexaAmps();
}

Json::Value CustomModelServices::getAllVexaDist()
{
    return VexaDistortionHelper::getAllVexaDist();
}

// A model folder that does not load (newer, broken, unsupported module) makes no block: the
// engine's path edits and preset loads then leave that block out instead of ending the program
// with an exception they do not know.

CFx* CustomModelServices::createVexaAmp(const IFxDescriptor* descriptor)
{
    // Checked before the try block because the factory call and logRefusal() both dereference the
    // descriptor.
    if (descriptor == nullptr)
        return nullptr;
    try
    {
        return VexaAmp::createVexaAmp(*descriptor);
    }
    catch (AmpModelExceptionType reason)
    {
        logRefusal("amplifier", descriptor, static_cast<int>(reason));
        return nullptr;
    }
}

CFx* CustomModelServices::createVexaDist(const IFxDescriptor* descriptor)
{
    if (descriptor == nullptr)
        return nullptr;
    try
    {
        return VEXADistortion::createVexaDist(*descriptor);
    }
    catch (DistortionModelExceptionType reason)
    {
        // Only the pedal's own exception type is caught; anything else still reaches the caller.
        // The enum goes to the log as its number, so a newer-version refusal reads "(0)".
        logRefusal("pedal", descriptor, static_cast<int>(reason));
        return nullptr;
    }
}

void CustomModelServices::logRefusal(const char* kind, const IFxDescriptor* descriptor, int reason)
{
    // The converted name is a temporary that lives until the end of this statement, long enough
    // for the log call to read it.
    CVLogWithSrcLocation(__FILE__, __LINE__, "[ERROR] custom %s %s not loaded (%d): no block made", kind,
                         wstrToUtf8(descriptor->name()).c_str(), reason);
}

bool CustomModelServices::isVexaAmpWithId(const std::string& id, const std::string& fileName)
{
    return VexaAmpHelper::isVexaAmpWithId(id, fileName);
}

bool CustomModelServices::isVexaDistWithId(const std::string& id, const std::string& fileName)
{
    return VexaDistortionHelper::isVexaAmpWithId(id, fileName);
}

void CustomModelServices::setInitSampleRate(float sampleRate)
{
    BlockModel::setInitSampleRate(sampleRate);
}
