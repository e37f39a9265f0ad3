// The amp library's own registration: every fixed amplifier row of the registry table, each
// made as the class the table gives it, and nothing else.
#include "dsp/FxRegistry.h"
#include "dsp/IFxCommon.h"
#include "fx/amps/AmpsRegistry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>

namespace
{
struct RegistryRow
{
    const char* id;
    const char* className;
    FxCapability capability;
};

#include "dsp/RegistryTable.inc"

std::string className(IFxCommon& fx)
{
    int status = 0;
    char* demangled = abi::__cxa_demangle(typeid(fx).name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled != nullptr ? demangled : typeid(fx).name();
    std::free(demangled);
    return name;
}

TEST(AmpsRegistration, HoldsEveryFixedAmplifierRowOfTheTable)
{
    DSPLib::FactoryMap map;
    registerAmpsFx(map);
    std::set<std::string> expected, registered;
    for (const RegistryRow& row : kRegistryTable)
        if (std::string(row.className).starts_with("amp"))
            expected.insert(row.id);
    for (const auto& [id, factory] : map)
        registered.insert(id);
    EXPECT_EQ(expected.size(), 39u);
    EXPECT_EQ(registered, expected);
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
} // namespace
