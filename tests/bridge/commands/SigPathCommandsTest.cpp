/*
 * Drives the commands that count, find, swap and name the blocks of a chain, and compares each
 * answer with the chain itself. The fixture's chain starts as preamp, empty and meter. Blocks are
 * handed out as handles, the two signed 32-bit halves of an address, so the same block must give
 * an equal handle whichever command returned it. A handler without a chain is tested last.
 */
#include "bridge/SigPathNativeCommandHandler.h"

#include "LogCapture.h"
#include "commands/AmpChainFixture.h"
#include "custom/BlockModel.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

namespace
{
class SigPathCommandsTest : public vexa::test::AmpChainFixture
{
protected:
    void SetUp() override
    {
        AmpChainFixture::SetUp();
        dispatcher.registerHandler("SigPath", std::make_unique<SigPathNativeCommandHandler>(&chain));
    }

    Json::Value handleOf(int index) const
    {
        // The handle is made from the address of the block's core, not of the chain's own block
        // object.
        return SigPathNativeCommandHandler::convertPointerToJsonHighLow(chain.nthBlock(index)->core());
    }

    std::vector<std::string> ids() const
    {
        std::vector<std::string> out;
        for (int i = 0; i < chain.blockCount(); ++i)
            out.push_back(chain.nthBlock(i)->getStr("id"));
        return out;
    }
};

TEST_F(SigPathCommandsTest, BlocksAreCountedAndHandedOutByPosition)
{
    EXPECT_EQ(runJson("SigPath.CountOfFxOnPath"), 3);
    EXPECT_EQ(runJson("SigPath.GetFxOnPath", R"({"index":2})"), handleOf(2));
    // The indexes just outside the range 0 to 2: one past the end and one before the start. Each
    // must give null and one log line with the index and the count.
    for (int index : {3, -1})
    {
        EXPECT_EQ(run("SigPath.GetFxOnPath", "{\"index\":" + std::to_string(index) + "}"), "null\n");
        const std::string line =
            "[ERROR] GetFxOnPath: out of index, index= " + std::to_string(index) + ", count= 3";
        EXPECT_EQ(vexa::test::logLinesWith(line), 1) << index;
    }
}

TEST_F(SigPathCommandsTest, CreateFxFindsTheBlockByIdAndKeepsItsHandle)
{
    // The meter is the third block, so the handle must be that of position 2. Asking again gives
    // the same handle, and an id that is not on the chain gives null.
    const Json::Value first = runJson("SigPath.CreateFx", R"({"id":"vexa.meter"})");
    EXPECT_EQ(first, handleOf(2));
    EXPECT_EQ(runJson("SigPath.CreateFx", R"({"id":"vexa.meter"})"), first);
    EXPECT_EQ(chain.blockCount(), 3) << "it makes nothing";
    EXPECT_EQ(run("SigPath.CreateFx", R"({"id":"vexa.none"})"), "null\n");
}

TEST_F(SigPathCommandsTest, HandlesSplitTheAddressIntoSignedHalves)
{
    struct Case
    {
        std::uint64_t address;
        int high;
        int low;
    };
    // The middle case has the low half 0x80000001, which reads as INT32_MIN + 1 when signed. The
    // last has all bits set, so both halves are -1.
    const Case cases[] = {{(1ull << 32) | 2u, 1, 2},
                          {0x7fffffff80000001ull, 0x7fffffff, INT32_MIN + 1},
                          {0xffffffffffffffffull, -1, -1}};
    for (const Case& c : cases)
    {
        // The made-up address is only split into numbers and not read from, so it need not point
        // to anything.
        const Json::Value handle = SigPathNativeCommandHandler::convertPointerToJsonHighLow(
            reinterpret_cast<const void*>(static_cast<std::uintptr_t>(c.address)));
        EXPECT_EQ(handle["high"].asInt(), c.high) << c.address;
        EXPECT_EQ(handle["low"].asInt(), c.low) << c.address;
        EXPECT_TRUE(handle["low"].isInt());
    }
}

TEST_F(SigPathCommandsTest, ExchangeFxSwapsOnlyPositionsInsideTheChain)
{
    run("SigPath.ExchangeFx", R"({"index1":0,"index2":2})");
    EXPECT_EQ(ids(), (std::vector<std::string>{"vexa.meter", "vexa.empty", "vexa.preamp"}));
    // One index too high, one negative, and one past the end with index2 left out. Each must leave
    // the order from the first swap as it is.
    for (const char* pair : {R"({"index1":0,"index2":5})", R"({"index1":-1,"index2":1})", R"({"index1":3})"})
    {
        EXPECT_EQ(run("SigPath.ExchangeFx", pair), "null\n");
        EXPECT_EQ(ids(), (std::vector<std::string>{"vexa.meter", "vexa.empty", "vexa.preamp"})) << pair;
    }
}

TEST_F(SigPathCommandsTest, TheSelectedBlockIsNamedByIdAndEmptyWithoutOne)
{
    EXPECT_EQ(runJson("SigPath.GetSelectedFx")["id"], "");
    run("Fx.Select", R"({"id":"vexa.empty"})");
    EXPECT_EQ(runJson("SigPath.GetSelectedFx")["id"], "vexa.empty");
    run("Fx.Unselect", R"({"id":"vexa.empty"})");
    // Compares the whole text, which also shows that "id" is present as an empty string and is the
    // only member.
    EXPECT_EQ(run("SigPath.GetSelectedFx"), "{\n\t\"id\" : \"\"\n}\n");
}

TEST(SigPathWithoutChain, AnswersAsAnEmptyChain)
{
    vexa::test::FakeEditor editor;
    NativeCommandDispatcher dispatcher(nullptr, nullptr, editor);
    dispatcher.registerHandler("SigPath", std::make_unique<SigPathNativeCommandHandler>());
    EXPECT_EQ(dispatcher.executeNativeCommand("SigPath.CountOfFxOnPath", ""), "0\n");
    EXPECT_EQ(dispatcher.executeNativeCommand("SigPath.GetFxOnPath", R"({"index":0})"), "null\n");
    EXPECT_EQ(dispatcher.executeNativeCommand("SigPath.CreateFx", R"({"id":"vexa.cab"})"), "null\n");
    // Even swapping position 0 with itself is outside an empty chain, and the answer is null as
    // for the others.
    EXPECT_EQ(dispatcher.executeNativeCommand("SigPath.ExchangeFx", R"({"index1":0,"index2":0})"), "null\n");
}
} // namespace
