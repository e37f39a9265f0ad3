/*
 * Compares a test's output with a stored text file, or rewrites that file when the environment
 * variable asks for it. Samples take the path read(), length check, silence check, then the
 * sample-by-sample comparison, and the first failing step gives the message. Documents are
 * compared byte for byte instead. The environment is consulted at each call, so one GoldenFile can
 * first write and then compare.
 */
#include "support/GoldenFile.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <utility>

namespace vexa::test
{
namespace
{
constexpr const char* kSwitch = "VEXA_REGENERATE_GOLDEN";

std::string regenerateHint()
{
    return std::string(" (") + kSwitch + "=1 rewrites it; review the diff)";
}

// One sample of a line, or false when the line holds anything else.
bool parseSample(const std::string& line, float& value)
{
    const char* begin = line.c_str();
    char* end = nullptr;
    // strtof sets errno only on a range error and does not clear it, so an old ERANGE would
    // otherwise reject a good line.
    errno = 0;
    value = std::strtof(begin, &end);
    if (end == begin || errno == ERANGE)
        return false;
    // Allowing '\r' lets a file with CRLF line ends still be read. Anything else after the number
    // fails: "nan?" parses as NaN, but the '?' remains.
    while (*end == ' ' || *end == '\t' || *end == '\r')
        ++end;
    return *end == '\0';
}
} // namespace

GoldenFile::GoldenFile(std::string path, std::string headerLine)
    : filePath(std::move(path)), header(std::move(headerLine))
{
}

bool GoldenFile::regenerating()
{
    const char* value = std::getenv(kSwitch);
    // Only exactly "1" rewrites; unset, "0" or any other text compares.
    return value != nullptr && std::string(value) == "1";
}

::testing::AssertionResult GoldenFile::compareOrWrite(const std::vector<float>& samples,
                                                      int firstSample) const
{
    return regenerating() ? write(samples) : compare(samples, firstSample);
}

::testing::AssertionResult GoldenFile::compareOrWriteText(const std::string& text) const
{
    if (regenerating())
    {
        std::ofstream file(filePath, std::ios::binary);
        file << text;
        // Closing flushes the buffer, so a write that fails only then still shows in the stream
        // state tested next.
        file.close();
        if (!file)
            return ::testing::AssertionFailure() << "cannot write " << filePath;
        return ::testing::AssertionSuccess() << "wrote " << filePath;
    }
    std::ifstream file(filePath, std::ios::binary);
    if (!file)
        return ::testing::AssertionFailure() << "missing " << filePath << regenerateHint();
    const std::string stored((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (stored == text)
        return ::testing::AssertionSuccess();
    // The form with both end iterators stops at the shorter text. If one text is the start of the
    // other, the difference lies at the shorter one's end.
    const auto differs = std::mismatch(stored.begin(), stored.end(), text.begin(), text.end()).first;
    const auto at = static_cast<size_t>(differs - stored.begin());
    const long line = 1 + std::count(stored.begin(), differs, '\n');
    // The start of the line that holds the differing byte; searching from at - 1 skips a newline
    // that is itself that byte. For "ab\ncd" against "ab\nce", at is 4, from is 3 and the lines
    // shown are "cd" and "ce". With no newline before it, npos + 1 wraps to 0.
    const size_t from = stored.rfind('\n', at == 0 ? 0 : at - 1) + 1;
    return ::testing::AssertionFailure()
           << filePath << ":" << line << ": differs at byte " << at << " (" << stored.size()
           << " bytes stored, " << text.size() << " made); stored line: \""
           << stored.substr(from, stored.find('\n', from) - from) << "\", made: \""
           << text.substr(from, text.find('\n', from) - from) << "\"" << regenerateHint();
}

::testing::AssertionResult GoldenFile::write(const std::vector<float>& samples) const
{
    std::ofstream file(filePath);
    if (!header.empty())
        file << "# " << header << "\n";
    char line[32];
    for (float v : samples)
    {
        std::snprintf(line, sizeof line, "%.9g\n", static_cast<double>(v));
        file << line;
    }
    file.close();
    if (!file)
        return ::testing::AssertionFailure() << "cannot write " << filePath;
    return ::testing::AssertionSuccess() << "wrote " << filePath;
}

::testing::AssertionResult GoldenFile::read(std::vector<float>& stored, std::vector<int>& lines) const
{
    std::ifstream file(filePath);
    if (!file)
        return ::testing::AssertionFailure() << "missing " << filePath << regenerateHint();
    std::string line;
    // Comment and blank lines are counted though they give no sample, so `lines` holds the numbers
    // an editor shows.
    for (int number = 1; std::getline(file, line); ++number)
    {
        if (line.empty() || line[0] == '#')
            continue;
        float v = 0.0f;
        if (!parseSample(line, v))
            return ::testing::AssertionFailure()
                   << filePath << ":" << number << ": not a sample: \"" << line << "\"";
        stored.push_back(v);
        lines.push_back(number);
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult GoldenFile::compare(const std::vector<float>& samples, int firstSample) const
{
    std::vector<float> stored;
    std::vector<int> lines;
    if (auto readResult = read(stored, lines); !readResult)
        return readResult;
    // Equal lengths are required before the loop below, which indexes stored and lines by the
    // positions in samples.
    if (stored.size() != samples.size())
        return ::testing::AssertionFailure()
               << filePath << " holds " << stored.size() << " samples, the run made " << samples.size()
               << regenerateHint();
    float peak = 0.0f;
    for (float v : stored)
        peak = std::max(peak, std::fabs(v));
    // The tolerance scales with the stored peak, so a near-silent file would demand near-exact
    // equality. A file without samples has peak 0 and fails here too.
    if (!(peak >= kSilentPeak))
        return ::testing::AssertionFailure() << filePath << " is (nearly) silent: peak " << peak;
    const float tolerance = kRelativeTolerance * peak;
    // The negated <= makes a NaN on either side fail. With a stored peak of 0.5 the tolerance is
    // 0.00005.
    for (size_t i = 0; i < samples.size(); ++i)
        if (!(std::fabs(samples[i] - stored[i]) <= tolerance))
            return ::testing::AssertionFailure()
                   << filePath << ":" << lines[i] << ": sample " << firstSample + static_cast<long>(i)
                   << " is " << samples[i] << ", stored " << stored[i] << ", tolerance " << tolerance
                   << regenerateHint();
    return ::testing::AssertionSuccess();
}
} // namespace vexa::test
