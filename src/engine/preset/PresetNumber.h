#pragma once

#include <string>

// Numbers and booleans as preset files write them. The reader and the writer share these, so
// every real the writer prints reads back as the float it was.
class PresetNumber
{
public:
    // "%d": optional whitespace and sign, then digits; text after them is ignored. False for
    // text that does not begin so and for numbers beyond int.
    static bool readInt(const char* text, int& value) noexcept;
    // "%lf": what strtod reads, "nan" and "inf" included; text after it is ignored.
    static bool readReal(const char* text, double& value) noexcept;
    // Text beginning with "true", "yes" or "1", or with "false", "no" or "0", in any case.
    static bool readBool(const char* text, bool& value) noexcept;

    static std::string intText(int value);
    // "%f" of the float (0.5 is "0.500000") when that reads back as the same float, as it does
    // for every value the sliders make; else the shortest "%g" form that does (1e-07).
    static std::string realText(float value);
};
