#include "appmodel/VolumeMeterMappingTransformer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

VolumeMeterMappingTransformer*
VolumeMeterMappingTransformer::createWithMappingDictionary(const Mapping& table)
{
    auto transformer = std::make_unique<VolumeMeterMappingTransformer>();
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
    std::stable_sort(points.begin(), points.end(), [](const auto& a, const auto& b) { return a[0] < b[0]; });
    mapping = std::move(points);
    minDb = mapping.front()[0];
    maxDb = mapping.back()[0];
}

float VolumeMeterMappingTransformer::scaleForDb(float dB) const
{
    if (dB >= maxDb)
        return 1.0f;
    if (std::isnan(dB) || dB <= minDb)
        return 0.0f;
    return interpolate(dB, 0);
}

float VolumeMeterMappingTransformer::dbForScale(float scale) const
{
    if (std::isnan(scale) || scale <= 0.0f)
        return minDb;
    if (scale >= 1.0f)
        return maxDb;
    return interpolate(scale, 1);
}

float VolumeMeterMappingTransformer::interpolate(float x, size_t from) const
{
    const size_t to = 1 - from;
    std::array<float, 2> lower = {minDb, 0.0f};
    std::array<float, 2> upper = {maxDb, 1.0f};
    for (const auto& point : mapping)
    {
        if (point[from] < x)
        {
            lower = {point[0], point[1]};
            continue;
        }
        upper = {point[0], point[1]};
        break;
    }
    // lower[from] < x <= upper[from]: never a division by zero.
    return lower[to] + (upper[to] - lower[to]) * (x - lower[from]) / (upper[from] - lower[from]);
}
