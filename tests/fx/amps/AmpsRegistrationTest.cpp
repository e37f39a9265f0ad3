// The amp library's own registration: every fixed amplifier row of the registry table, each
// made as the class the table gives it, and nothing else.
#include "fx/RegistrationCheck.h"

#include "fx/amps/AmpsRegistry.h"

namespace
{
using namespace vexa::test;

TEST(AmpsRegistration, HoldsEveryFixedAmplifierRowOfTheTable)
{
    DSPLib::FactoryMap map;
    registerAmpsFx(map);
    std::set<std::string> expected;
    for (const RegistryRow& row : kRegistryTable)
        if (std::string(row.className).starts_with("amp"))
            expected.insert(row.id);
    EXPECT_EQ(expected.size(), 39u);
    EXPECT_EQ(registeredIds(map), expected);
    expectTableClasses(map);
}
} // namespace
