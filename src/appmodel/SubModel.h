#pragma once

#include "model/CVModel.h"

// The model that owner's property `name` holds, as M; null when it holds none or another class.
template <class M> M* subModel(const CVModel& owner, const std::string& name)
{
    const std::shared_ptr<CVVariant>& value = owner[name];
    return value ? dynamic_cast<M*>(static_cast<CVModel*>(*value)) : nullptr;
}
