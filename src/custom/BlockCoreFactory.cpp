/*
 * Creates module blocks through one process-wide maker, falling back to the engine's registry
 * while that maker is empty. make() and knows() read the same slot that install() replaces, and it
 * has no lock.
 */
#include "custom/BlockCoreFactory.h"

#include "dsp/FxRegistry.h"

#include <memory>
#include <stdexcept>

namespace
{
BlockCoreFactory::Maker& installedMaker()
{
    // A function-local static is constructed on first use, so it is ready even for calls made
    // during static initialisation.
    static BlockCoreFactory::Maker maker;
    return maker;
}
} // namespace

cv::vexa::IBlock* BlockCoreFactory::make(const std::string& id, SystemParam& settings)
{
    const Maker& maker = installedMaker();
    return maker ? maker(id, settings) : cv::vexa::IBlock::createWithId(id, &settings);
}

void BlockCoreFactory::install(Maker maker)
{
    installedMaker() = std::move(maker);
}

bool BlockCoreFactory::knows(const std::string& id)
{
    const Maker& maker = installedMaker();
    if (!maker)
        return DSPLib::SizeOfFx(id) > 0;
    SystemParam settings;
    settings.sampleRate = 48000;
    settings.bufferSize = 0;
    settings.channels = 2;
    try
    {
        // The trial block is freed at once by the unique_ptr. Exceptions other than
        // std::invalid_argument pass on to the caller.
        return std::unique_ptr<cv::vexa::IBlock>(maker(id, settings)) != nullptr;
    }
    catch (const std::invalid_argument&)
    {
        return false;
    }
}
