#pragma once

#include "model/CVModel.h"

#include <concepts>
#include <memory>

// __CVValue__(v): a new shared variant holding v (float, int, unsigned, bool, text, or a model
// pointer whose ownership passes to the variant).
template <typename T> std::shared_ptr<CVVariant> __CVValue__(T value)
{
    return std::make_shared<CVVariant>(value);
}

// __CVValue__<Model>(): a new model of that class, initialised, owned by a new variant.
template <typename M>
requires std::derived_from<M, CVModel> std::shared_ptr<CVVariant> __CVValue__()
{
    auto model = std::make_unique<M>();
    model->init();
    return std::make_shared<CVVariant>(static_cast<CVModel*>(model.release()));
}
