// The room reverbs that run one instance per channel take both channels of a stereo pair in one
// pass; each channel must come out as its own instance alone gives it.
#include "fx/FxFamilyTest.h"
#include "fx/TwinCheck.h"

namespace
{
using namespace vexa::test;

const char* const kRooms[] = {"vexa.roomControl", "RevbRoom"};

class RoomTwin : public FxFamilyTest
{
};

TEST_F(RoomTwin, TakesTheTwinPath)
{
    for (const char* id : kRooms)
        EXPECT_TRUE(twin::takesTwinPath(id, 48000.0f)) << id;
}

TEST_F(RoomTwin, EachChannelAsItsOwnInstanceGivesIt)
{
    twin::expectEachChannelAsAlone(kRooms, {44100.0f, 96000.0f});
}
} // namespace
