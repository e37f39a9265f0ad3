// The drive library's own registration: exactly the drive identifiers, each made as the class
// the registry table gives it.
#include "DriveTestIds.h"
#include "FuzzOverdriveIds.h"

#include "dsp/FxRegistry.h"
#include "dsp/IFxCommon.h"
#include "fx/drive/DriveRegistry.h"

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

TEST(DriveRegistration, HoldsTheDriveIdentifiersAsTheTableHasThem)
{
    DSPLib::FactoryMap map;
    registerDriveFx(map);
    std::set<std::string> expected(std::begin(vexa::test::kDriveIds), std::end(vexa::test::kDriveIds));
    expected.insert(std::begin(vexa::test::kFuzzOverdriveIds), std::end(vexa::test::kFuzzOverdriveIds));
    std::set<std::string> registered;
    for (const auto& [id, factory] : map)
        registered.insert(id);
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
