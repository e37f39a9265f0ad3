#pragma once

#include <vector>

// A piecewise-linear map between decibels and slider positions (0 to 1). The ends are fixed:
// the minimum shows as 0 and the maximum as 1, whatever the table says there.
class VolumeMeterMappingTransformer
{
public:
    // Each point is {dB, position}.
    using Mapping = std::vector<std::vector<float>>;

    // A new transformer over the table, owned by the caller.
    static VolumeMeterMappingTransformer* createWithMappingDictionary(const Mapping& table);

    // The two-point mapping {-12, 0}, {12, 1}.
    void init();
    // Keeps a copy sorted by ascending dB; points without two numbers are dropped.
    void setDbToScaleMapping(const Mapping& table);

    // NaN shows as 0.
    float scaleForDb(float dB) const;
    // NaN sets the minimum.
    float dbForScale(float scale) const;

    float maximumDb() const { return maxDb; }
    float minimumDb() const { return minDb; }

private:
    float maxDb = 12.0f;
    float minDb = -12.0f;
    Mapping mapping;
};
