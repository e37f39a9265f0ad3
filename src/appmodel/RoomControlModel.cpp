/*
 * Supplies a destructor and its own description; the rest is inherited.
 */
#include "appmodel/RoomControlModel.h"

RoomControlModel::~RoomControlModel() = default;

std::string RoomControlModel::description()
{
    return "RoomControlModel";
}
