#pragma once

#include "appmodel/NoiseGateModel.h"

// The bottom bar's room control, bound to the engine's room block: the noise gate's model under
// another name.
class RoomControlModel : public NoiseGateModel
{
public:
    RoomControlModel() = default;
    ~RoomControlModel() override;

    std::string description() override;
};
