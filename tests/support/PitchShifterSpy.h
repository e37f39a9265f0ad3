#pragma once

#include "dsp/pitch/PitchShifter.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace vexa::test
{
// A pitch shifter that records its calls. receiveSamples writes `value` into the first
// `returned` positions (at most the count asked for) and leaves the rest alone, as a shifter
// still filling its pipeline would.
class PitchShifterSpy final : public PitchShifter
{
public:
    struct Log
    {
        std::vector<std::string> calls;
        std::vector<float> put;       // the samples of the last putSamples
        std::vector<float> atReceive; // what the destination held when receiveSamples ran
        unsigned returned = 0;
        float value = 0.0f;
    };

    explicit PitchShifterSpy(std::shared_ptr<Log> log) : record(std::move(log)) {}

    void setSetting(int setting, int value) override { note("setSetting", setting, value); }
    void setSampleRate(unsigned rate) override { note("setSampleRate", static_cast<double>(rate)); }
    void setChannels(unsigned channels) override { note("setChannels", static_cast<double>(channels)); }
    void setRate(double rate) override { note("setRate", rate); }
    void setPitchOctaves(double octaves) override { note("setPitchOctaves", octaves); }
    void setPitchSemiTones(double semitones) override { note("setPitchSemiTones", semitones); }
    void putSamples(const float* samples, unsigned n) noexcept override
    {
        record->calls.push_back("putSamples");
        record->put.assign(samples, samples + n);
    }
    unsigned receiveSamples(float* out, unsigned n) noexcept override
    {
        record->calls.push_back("receiveSamples");
        record->atReceive.assign(out, out + n);
        const unsigned k = std::min(n, record->returned);
        std::fill(out, out + k, record->value);
        return k;
    }
    void clear() noexcept override { record->calls.push_back("clear"); }

private:
    void note(const char* name, double a) { record->calls.push_back(name + ("(" + number(a) + ")")); }
    void note(const char* name, int a, int b)
    {
        record->calls.push_back(name + ("(" + std::to_string(a) + "," + std::to_string(b) + ")"));
    }
    static std::string number(double v)
    {
        std::string s = std::to_string(v);
        s.erase(s.find_last_not_of('0') + 1);
        if (s.back() == '.')
            s.pop_back();
        return s;
    }

    std::shared_ptr<Log> record;
};
} // namespace vexa::test
