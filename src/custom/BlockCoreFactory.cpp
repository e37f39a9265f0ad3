#include "custom/BlockCoreFactory.h"

namespace
{
BlockCoreFactory::Maker& installedMaker()
{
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
