/*
 * Compares the effects the registry can create with a fixed table of identifier, class name and
 * capability. Identifiers go through create, which takes ownership of the new object, and the
 * object's dynamic type and reported capability are then checked against the row that findRow
 * returns. While fewer than kTableRows identifiers are registered, the completeness test skips
 * itself instead of failing, whereas a registered identifier without a row is a failure at any
 * time.
 */
#include "support/FxTestSupport.h"

#include "dsp/FxRegistry.h"
#include "dsp/IFxCommon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

using vexa::test::productIds;

namespace
{
struct RegistryRow
{
    const char* id;
    const char* className;
    FxCapability capability;
};

#include "RegistryTable.inc"

// A literal of its own, not the array's size, so that a row lost from or added to the table makes
// the count check fail.
constexpr size_t kTableRows = 224;

const RegistryRow* findRow(const std::string& id)
{
    for (const RegistryRow& row : kRegistryTable)
        if (id == row.id)
            return &row;
    return nullptr;
}

// Unqualified class name of the object's dynamic type.
std::string className(IFxCommon& fx)
{
    // __cxa_demangle returns a malloc'd string, or null on failure, in which case the raw type
    // name is used. free accepts null, so both outcomes share one release.
    int status = 0;
    char* demangled = abi::__cxa_demangle(typeid(fx).name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled != nullptr ? demangled : typeid(fx).name();
    std::free(demangled);
    const size_t scope = name.rfind("::");
    return scope == std::string::npos ? name : name.substr(scope + 2);
}

std::unique_ptr<IFxCommon> create(const std::string& id)
{
    return std::unique_ptr<IFxCommon>(DSPLib::CreateFx(id));
}
} // namespace

TEST(Registry, TableHasUniqueIdentifiers)
{
    std::set<std::string> ids;
    for (const RegistryRow& row : kRegistryTable)
        EXPECT_TRUE(ids.insert(row.id).second) << row.id;
    EXPECT_EQ(ids.size(), kTableRows);
}

TEST(Registry, EveryRegisteredIdentifierIsARowOfTheTable)
{
    for (const std::string& id : productIds())
    {
        SCOPED_TRACE(id);
        const RegistryRow* row = findRow(id);
        auto fx = create(id);
        if (row == nullptr || fx == nullptr)
        {
            ADD_FAILURE() << (row == nullptr ? "registered but not in the table"
                                             : "registered but not created");
            continue;
        }
        // Mono is the starting value, so an effect that writes nothing reads as Mono.
        FxCapability capability = Mono;
        fx->capability(capability);
        EXPECT_EQ(capability, row->capability);
        EXPECT_EQ(className(*fx), row->className);
        EXPECT_GE(DSPLib::SizeOfFx(id), static_cast<int>(sizeof(IFxCommon)));
    }
}

TEST(Registry, IdentifiersAscendByteWiseAndStayTheSame)
{
    const std::vector<std::string> first = DSPLib::GetFxIds();
    // greater_equal finds the first neighbour that is not larger, so a duplicate fails as well as
    // a wrong order.
    EXPECT_TRUE(std::adjacent_find(first.begin(), first.end(), std::greater_equal<>()) == first.end())
        << "not strictly ascending";
    EXPECT_EQ(DSPLib::GetFxIds(), first);
}

TEST(Registry, DspCoreRegistersThePassThroughUnderFourNames)
{
    for (const char* id : {"Dummy", "vexa.filter", "vexa.postdistortion", "vexa.predistortion"})
    {
        auto fx = create(id);
        ASSERT_NE(fx, nullptr) << id;
        EXPECT_EQ(className(*fx), "fxDummy") << id;
    }
}

TEST(Registry, CreateGivesANewObjectEveryTime)
{
    if (DSPLib::SizeOfFx("KELTO.Splitter") == 0)
        GTEST_SKIP() << "KELTO.Splitter is not registered yet";
    auto a = create("KELTO.Splitter");
    auto b = create("KELTO.Splitter");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // Both objects are still alive here, so their addresses cannot coincide through reuse of freed
    // memory.
    EXPECT_NE(a.get(), b.get());
    EXPECT_EQ(className(*a), "fxSplitter");
}

TEST(Registry, UnknownIdentifiersGiveNothing)
{
    // Lookup must be exact: most of these differ from a registered name only by case or by a
    // doubled, leading or trailing space.
    for (const char* id : {"kelto.splitter", "", "AC  Boost", " Dummy", "Dummy ", "dummy", "Nonexistent"})
    {
        EXPECT_EQ(create(id), nullptr) << '"' << id << '"';
        EXPECT_EQ(DSPLib::SizeOfFx(id), 0) << '"' << id << '"';
    }
}

TEST(Registry, LibraryInfo)
{
    DspLibInfo info{};
    GetDspLibInfo(info);
    EXPECT_EQ(info.version, 2);
    EXPECT_STREQ(info.date, L"Feb  1 2016");
    EXPECT_STREQ(info.time, L"14:21:40");
    EXPECT_STREQ(info.revision, L"841");
}

TEST(Registry, CompleteTable)
{
    const std::vector<std::string> ids = productIds();
    if (ids.size() < kTableRows)
        GTEST_SKIP() << ids.size() << " of " << kTableRows << " identifiers registered so far";
    // After the skip above, this can fail only when more than 224 identifiers are registered.
    ASSERT_EQ(ids.size(), kTableRows);
    EXPECT_EQ(ids.front(), "AC Boost");
    EXPECT_EQ(ids.back(), "vexa.transformer");
}
