#pragma once

#include "engine/module/IBlock.h"

#include <functional>
#include <string>

// Where block models get their module blocks: the engine's registry unless a test (or a
// stage line not registered yet) installs another maker. A maker follows the registry's
// contract: a new block owned by the caller, std::invalid_argument for an unknown module.
// Installed on the message thread while no chain is being read.
class BlockCoreFactory
{
public:
    using SystemParam = cv::vexa::IBlock::SystemParam;
    using Maker = std::function<cv::vexa::IBlock*(const std::string& id, SystemParam& settings)>;

    static cv::vexa::IBlock* make(const std::string& id, SystemParam& settings);
    // Whether make() would give a block for `id`: the registry is asked, an installed maker is
    // tried (a maker has no other way to answer).
    static bool knows(const std::string& id);
    // An empty maker restores the registry's.
    static void install(Maker maker);
};
