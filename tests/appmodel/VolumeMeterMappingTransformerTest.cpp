/*
 * Checks the conversion between decibels and meter positions in both directions, for the level
 * control's table, the default mapping and a small table given out of order. Input beyond the ends
 * is held to the end points.
 */
#include "appmodel/VolumeMeterMappingTransformer.h"
#include "appmodel/LevelControlModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace
{
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The factory returns a raw pointer that the caller owns, so it is wrapped at once.
std::unique_ptr<VolumeMeterMappingTransformer> levelTransformer()
{
    return std::unique_ptr<VolumeMeterMappingTransformer>(
        VolumeMeterMappingTransformer::createWithMappingDictionary(LevelControlModel::levelMapping()));
}

// Both 12 and 30 dB give 1, and both -12 and -40 dB give 0. NaN must land on the lower end instead
// of passing through.
TEST(VolumeMeterMappingTransformer, PositionsForDecibels)
{
    const auto map = levelTransformer();
    const struct
    {
        float dB;
        float position;
    } cases[] = {{0.0f, 0.49f},  {6.0f, 0.77f},  {-6.0f, 0.2f}, {12.0f, 1.0f}, {30.0f, 1.0f},
                 {-12.0f, 0.0f}, {-40.0f, 0.0f}, {kNaN, 0.0f},  {2.4f, 0.61f}, {-9.6f, 0.08f}};
    for (const auto& c : cases)
        EXPECT_NEAR(map->scaleForDb(c.dB), c.position, 1e-5f) << c.dB << " dB";
}

// Positions outside 0 to 1 give the end values of -12 and 12 dB, and NaN gives -12.
TEST(VolumeMeterMappingTransformer, DecibelsForPositions)
{
    const auto map = levelTransformer();
    const struct
    {
        float position;
        float dB;
    } cases[] = {{0.49f, 0.0f},   {0.5f, 0.2f},  {0.25f, -4.6f}, {0.75f, 5.52f}, {0.0f, -12.0f},
                 {-1.0f, -12.0f}, {1.0f, 12.0f}, {1.5f, 12.0f},  {kNaN, -12.0f}};
    for (const auto& c : cases)
    {
        const float dB = map->dbForScale(c.position);
        EXPECT_TRUE(std::isfinite(dB)) << c.position;
        EXPECT_NEAR(dB, c.dB, 1e-4f) << "position " << c.position;
    }
}

TEST(VolumeMeterMappingTransformer, DefaultMappingAndAnUnsortedTable)
{
    VolumeMeterMappingTransformer plain;
    plain.init();
    EXPECT_FLOAT_EQ(plain.scaleForDb(0.0f), 0.5f);
    EXPECT_FLOAT_EQ(plain.dbForScale(0.25f), -6.0f);

    // Sorted by decibels, the ends taken from the first and last point.
    std::unique_ptr<VolumeMeterMappingTransformer> map(
        VolumeMeterMappingTransformer::createWithMappingDictionary(
            {{6.0f, 1.0f}, {-6.0f, 0.0f}, {0.0f, 0.25f}}));
    EXPECT_FLOAT_EQ(map->maximumDb(), 6.0f);
    EXPECT_FLOAT_EQ(map->minimumDb(), -6.0f);
    // Halfway between (0 dB, 0.25) and (6 dB, 1): 0.25 + 0.5 * 0.75 = 0.625. In reverse, 0.125 is
    // halfway from 0 to 0.25, hence -3 dB.
    EXPECT_FLOAT_EQ(map->scaleForDb(3.0f), 0.625f);
    EXPECT_FLOAT_EQ(map->dbForScale(0.125f), -3.0f);
    EXPECT_FLOAT_EQ(map->scaleForDb(8.0f), 1.0f);
}
} // namespace
