/*
 * Converts both ways between decibels and slider positions by finding the two table points around
 * the input and interpolating on the line between them. Setting a table sorts it and caches its
 * ends, and both conversions rely on that order.
 */
#include "appmodel/VolumeMeterMappingTransformer.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace
{
struct Point
{
    float dB;
    float position;
};

// Takes x as a position when byPosition is true, otherwise as dB, and returns the other
// coordinate. Callers pick lower strictly below x and upper at or above it, so the divisor is
// positive. Between {-12, 0} and {12, 1}, 6 dB gives 0 + 1 * 18 / 24 = 0.75.
float between(const Point& lower, const Point& upper, float x, bool byPosition)
{
    if (byPosition)
        return lower.dB + (upper.dB - lower.dB) * (x - lower.position) / (upper.position - lower.position);
    return lower.position + (upper.position - lower.position) * (x - lower.dB) / (upper.dB - lower.dB);
}
} // namespace

VolumeMeterMappingTransformer*
VolumeMeterMappingTransformer::createWithMappingDictionary(const Mapping& table)
{
    auto transformer = std::make_unique<VolumeMeterMappingTransformer>();
    // Comes before the table, so that a table without usable points leaves the default mapping in
    // force.
    transformer->init();
    transformer->setDbToScaleMapping(table);
    return transformer.release();
}

void VolumeMeterMappingTransformer::init()
{
    setDbToScaleMapping({{-12.0f, 0.0f}, {12.0f, 1.0f}});
}

void VolumeMeterMappingTransformer::setDbToScaleMapping(const Mapping& table)
{
    Mapping points;
    for (const auto& point : table)
        if (point.size() >= 2 && std::isfinite(point[0]) && std::isfinite(point[1]))
            points.push_back({point[0], point[1]});
    if (points.empty())
        return;
    // NaN was dropped above because it would break the ordering that the sort needs.
    std::stable_sort(points.begin(), points.end(), [](const auto& a, const auto& b) { return a[0] < b[0]; });
    mapping = std::move(points);
    minDb = mapping.front()[0];
    maxDb = mapping.back()[0];
}

float VolumeMeterMappingTransformer::scaleForDb(float dB) const
{
    // Tested first, so a table with a single point, where both ends are equal, gives 1 at that
    // level.
    if (dB >= maxDb)
        return 1.0f;
    if (std::isnan(dB) || dB <= minDb)
        return 0.0f;
    Point lower{minDb, 0.0f};
    Point upper{maxDb, 1.0f};
    for (const auto& point : mapping)
    {
        if (point[0] < dB)
            lower = {point[0], point[1]};
        else
        {
            upper = {point[0], point[1]};
            break;
        }
    }
    return between(lower, upper, dB, false);
}

float VolumeMeterMappingTransformer::dbForScale(float scale) const
{
    if (std::isnan(scale) || scale <= 0.0f)
        return minDb;
    if (scale >= 1.0f)
        return maxDb;
    Point lower{minDb, 0.0f};
    Point upper{maxDb, 1.0f};
    // Walks in dB order, which brackets the scale when positions rise along with dB.
    for (const auto& point : mapping)
    {
        if (point[1] < scale)
            lower = {point[0], point[1]};
        else
        {
            upper = {point[0], point[1]};
            break;
        }
    }
    return between(lower, upper, scale, true);
}
