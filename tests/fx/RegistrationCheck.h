#pragma once

// What each effect library's own registration test checks against the registry's table: the
// identifiers a library registers, and that each is made as the class and with the capability
// the table gives it.
#include "dsp/FxRegistry.h"
#include "dsp/IFxCommon.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>

namespace vexa::test
{
struct RegistryRow
{
    const char* id;
    const char* className;
    FxCapability capability;
};

#include "dsp/RegistryTable.inc"

inline std::string className(IFxCommon& fx)
{
    int status = 0;
    char* demangled = abi::__cxa_demangle(typeid(fx).name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled != nullptr ? demangled : typeid(fx).name();
    std::free(demangled);
    return name;
}

inline std::set<std::string> registeredIds(const DSPLib::FactoryMap& map)
{
    std::set<std::string> ids;
    for (const auto& entry : map)
        ids.insert(entry.first);
    return ids;
}

// Every registered identifier that the table holds is made as the table's class and capability.
inline void expectTableClasses(const DSPLib::FactoryMap& map)
{
    for (const RegistryRow& row : kRegistryTable)
    {
        const auto it = map.find(row.id);
        if (it == map.end())
            continue;
        SCOPED_TRACE(row.id);
        const std::unique_ptr<IFxCommon> fx(it->second->CreateFx());
        EXPECT_EQ(className(*fx), row.className);
        FxCapability capability = AllChannels;
        fx->capability(capability);
        EXPECT_EQ(capability, row.capability);
    }
}
} // namespace vexa::test
