// The drive library's own registration: exactly the drive identifiers, each made as the class
// the registry table gives it.
#include "DriveTestIds.h"
#include "FuzzOverdriveIds.h"

#include "fx/RegistrationCheck.h"
#include "fx/drive/DriveRegistry.h"

namespace
{
using namespace vexa::test;

TEST(DriveRegistration, HoldsTheDriveIdentifiersAsTheTableHasThem)
{
    DSPLib::FactoryMap map;
    registerDriveFx(map);
    std::set<std::string> expected(std::begin(kDriveIds), std::end(kDriveIds));
    expected.insert(std::begin(kFuzzOverdriveIds), std::end(kFuzzOverdriveIds));
    EXPECT_EQ(registeredIds(map), expected);
    expectTableClasses(map);
}
} // namespace
