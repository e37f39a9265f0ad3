#include "LogCapture.h"
#include "model/CVLogWithSrcLocation.h"
#include "model/CppLock.h"
#include "model/PlatformPaths.h"
#include "model/ScopeLock.h"
#include "model/ScopeLogger.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>
#include <unistd.h>

namespace
{
struct LogLine
{
    long long pid = 0;
    unsigned long long tid = 0;
    std::string message, file;
    int line = 0;
};

// JUCE's 12-hour time text with seconds: "7 Mar 2016 4:05:09pm".
bool isTimeText(const std::string& text)
{
    static const std::string months = "JanFebMarAprMayJunJulAugSepOctNovDec";
    int day = 0, year = 0, hour = 0, minute = 0, second = 0, used = 0;
    char month[4] = {}, half[3] = {};
    if (std::sscanf(text.c_str(), "%d %3s %d %d:%2d:%2d%2s%n", &day, month, &year, &hour, &minute, &second,
                    half, &used) != 7)
        return false;
    const std::string fixed = std::to_string(day) + " " + month + " " + std::to_string(year) + " " +
                              std::to_string(hour) + ":" + (minute < 10 ? "0" : "") + std::to_string(minute) +
                              ":" + (second < 10 ? "0" : "") + std::to_string(second) + half;
    const size_t monthAt = months.find(month);
    return used == static_cast<int>(text.size()) && fixed == text && day >= 1 && day <= 31 &&
           monthAt != std::string::npos && monthAt % 3 == 0 && std::strlen(month) == 3 && hour >= 1 &&
           hour <= 12 && minute < 60 && second < 60 &&
           (std::string(half) == "am" || std::string(half) == "pm");
}

// "[<time>][<pid>:<tid>]<message>\t[<file>:<line>]\n"
LogLine parse(const std::string& text)
{
    LogLine parsed;
    const size_t timeEnd = text.find("][");
    const size_t idsEnd = text.find(']', timeEnd + 2);
    const size_t location = text.rfind("\t[");
    const size_t colon = text.rfind(':');
    const bool framed = !text.empty() && text[0] == '[' && timeEnd != std::string::npos &&
                        idsEnd != std::string::npos && location != std::string::npos && location > idsEnd &&
                        colon > location && text.size() >= 3 && text.compare(text.size() - 2, 2, "]\n") == 0;
    EXPECT_TRUE(framed) << text;
    if (!framed)
        return parsed;
    EXPECT_TRUE(isTimeText(text.substr(1, timeEnd - 1))) << text;
    EXPECT_EQ(std::sscanf(text.c_str() + timeEnd + 2, "%lld:%llu]", &parsed.pid, &parsed.tid), 2) << text;
    parsed.message = text.substr(idsEnd + 1, location - idsEnd - 1);
    parsed.file = text.substr(location + 2, colon - location - 2);
    parsed.line = std::atoi(text.c_str() + colon + 1);
    return parsed;
}

std::vector<std::string> logged(const std::function<void()>& action)
{
    LogCapture::instance().take();
    action();
    return LogCapture::instance().take();
}
} // namespace

TEST(Logging, LineHasTimeIdsMessageAndLocation)
{
    const auto lines =
        logged([] { CVLogWithSrcLocation("/some/dir/Source.cpp", 42, "value %d of %s", 7, "x"); });
    ASSERT_EQ(lines.size(), 1u);
    const LogLine parsed = parse(lines[0]);
    EXPECT_EQ(parsed.pid, getpid());
    EXPECT_EQ(parsed.tid, static_cast<unsigned long long>(gettid()));
    EXPECT_EQ(parsed.message, "value 7 of x");
    EXPECT_EQ(parsed.file, "Source.cpp");
    EXPECT_EQ(parsed.line, 42);
}

TEST(Logging, TimeTextCheckerRejectsOtherForms)
{
    EXPECT_TRUE(isTimeText("7 Mar 2016 4:05:09pm"));
    for (const char* text : {"07 Mar 2016 4:05:09pm", "7 Mar 2016 16:05:09", "7 Mxr 2016 4:05:09pm",
                             "7 Mar 2016 4:5:09pm", "7 Mar 2016 4:05pm", "7 Mar 2016 0:05:09am"})
        EXPECT_FALSE(isTimeText(text)) << text;
}

TEST(Logging, FileWithoutSlashIsPrintedWhole)
{
    const auto lines = logged([] { CVLogWithSrcLocation("Plain.cpp", 3, "m"); });
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(parse(lines[0]).file, "Plain.cpp");
}

TEST(Logging, LongMessageIsCutAndKeepsItsLocation)
{
    const std::string longText(3000, 'x');
    const auto lines = logged([&] { CVLogWithSrcLocation("/a/Long.cpp", 9, "%s", longText.c_str()); });
    ASSERT_EQ(lines.size(), 1u);
    const LogLine parsed = parse(lines[0]);
    EXPECT_EQ(parsed.message, std::string(2046, 'x'));
    EXPECT_EQ(parsed.file, "Long.cpp");
    EXPECT_EQ(parsed.line, 9);
}

TEST(Logging, PercentSignsInArgumentsAreText)
{
    const auto lines = logged([] { CVLogWithSrcLocation("F.cpp", 1, "%s", "100% %s %n"); });
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(parse(lines[0]).message, "100% %s %n");
}

namespace
{
int tracedFunction(bool early, bool fail, int& declarationLine)
{
    declarationLine = __LINE__ + 1;
    ScopeLogger trace("tracedFunction", "/src/Traced.cpp", __LINE__);
    if (early)
        return 1;
    if (fail)
        throw std::runtime_error("fail");
    return 2;
}
} // namespace

TEST(Logging, ScopeLoggerTracesEveryWayOut)
{
    // {returns early, throws}
    for (const auto& way : {std::pair{false, false}, {true, false}, {false, true}})
    {
        int declarationLine = 0;
        const auto lines = logged(
            [&]
            {
                try
                {
                    tracedFunction(way.first, way.second, declarationLine);
                }
                catch (const std::runtime_error&)
                {
                }
            });
        ASSERT_EQ(lines.size(), 2u);
        const LogLine entry = parse(lines[0]), exit = parse(lines[1]);
        EXPECT_EQ(entry.message, "-->\ttracedFunction");
        EXPECT_EQ(exit.message, "<--\ttracedFunction");
        EXPECT_EQ(entry.line, declarationLine);
        EXPECT_EQ(exit.line, declarationLine);
        EXPECT_EQ(exit.file, "Traced.cpp");
    }
}

TEST(Logging, LinesFromManyThreadsStayWhole)
{
    constexpr int threadCount = 8, perThread = 200;
    const auto lines = logged(
        []
        {
            std::vector<std::thread> threads;
            for (int t = 0; t < threadCount; ++t)
                threads.emplace_back(
                    [t]
                    {
                        for (int i = 0; i < perThread; ++i)
                            CVLogWithSrcLocation("T.cpp", t, "thread %d line %d", t, i);
                    });
            for (auto& thread : threads)
                thread.join();
        });
    ASSERT_EQ(lines.size(), static_cast<size_t>(threadCount * perThread));
    std::vector<int> next(threadCount, 0);
    for (const std::string& text : lines)
    {
        const LogLine parsed = parse(text);
        ASSERT_GE(parsed.line, 0);
        ASSERT_LT(parsed.line, threadCount);
        // Each thread's lines arrive whole and in its own order.
        EXPECT_EQ(parsed.message, "thread " + std::to_string(parsed.line) + " line " +
                                      std::to_string(next[static_cast<size_t>(parsed.line)]++));
    }
}

TEST(Logging, DefaultWriterFeedsJuceCurrentLogger)
{
    struct Recorder : juce::Logger
    {
        juce::StringArray messages;
        void logMessage(const juce::String& message) override { messages.add(message); }
    } recorder;
    juce::Logger::setCurrentLogger(&recorder);
    CVLogWithSrcLocation("/x/Juce.cpp", 5, "to %s", "juce");
    juce::Logger::setCurrentLogger(nullptr);
    LogCapture::instance().take();
    ASSERT_EQ(recorder.messages.size(), 1);
    EXPECT_EQ(parse(recorder.messages[0].toStdString()).message, "to juce");
}

TEST(Logging, InvalidUtf8ReachesTheJuceLoggerAsReplacementCharacters)
{
    struct Recorder : juce::Logger
    {
        std::vector<std::string> messages;
        void logMessage(const juce::String& message) override { messages.push_back(message.toStdString()); }
    } recorder;
    const std::string r = "\xEF\xBF\xBD";
    const std::string cut(2045, 'a'); // the 2046-byte cut falls inside the next character
    const struct
    {
        const char* format;
        std::string argument, message;
    } cases[] = {
        {"[ERROR] refused custom model id \"%s\" in the preset", "/\x80",
         "[ERROR] refused custom model id \"/" + r + "\" in the preset"},
        {"[ERROR] gear configuration entry %s has no Category, skipped", "KELTO.Volume!\xC3",
         "[ERROR] gear configuration entry KELTO.Volume!" + r + " has no Category, skipped"},
        {"[ERROR] cannot read %s", "/presets/caf\xE9.Preset",
         "[ERROR] cannot read /presets/caf" + r + ".Preset"},
        {"%s", cut + "\xC3\xA9", cut + r},
    };
    for (const auto& c : cases)
    {
        juce::Logger::setCurrentLogger(&recorder);
        CVLogWithSrcLocation("/x/Text.cpp", 9, c.format, c.argument.c_str());
        juce::Logger::setCurrentLogger(nullptr);
        CVLogWithSrcLocation("/x/Text.cpp", 9, c.format, c.argument.c_str()); // JUCE's debug output
        LogCapture::instance().take();
        ASSERT_EQ(recorder.messages.size(), 1u);
        EXPECT_EQ(parse(recorder.messages[0]).message, c.message);
        recorder.messages.clear();
    }
}

TEST(Logging, DumpCallStackLogsTheCallers)
{
    const auto lines = logged([] { dumpCallStack(); });
    ASSERT_GE(lines.size(), 1u);
    ASSERT_LE(lines.size(), 9u);
    for (const std::string& text : lines)
        EXPECT_EQ(parse(text).message.rfind("caller: ", 0), 0u) << text;
}

TEST(Locks, ScopeLockExcludesOtherThreads)
{
    CppLock lock;
    long counter = 0;
    auto work = [&]
    {
        for (int i = 0; i < 100000; ++i)
        {
            ScopeLock guard(lock);
            ++counter;
        }
    };
    std::thread a(work), b(work);
    a.join();
    b.join();
    EXPECT_EQ(counter, 200000);
}
