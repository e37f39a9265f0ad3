/*
 * Follows a command text from executeNativeCommand() to the code that answers it, and its JSON
 * result back. A small recording handler, counted built-ins and a second command table stand at
 * the possible ends of the route, so each test can see which was reached and which was not.
 * Parameters that do not parse, exceptions, replaced handlers and calls from another thread are
 * covered too, with the captured log checked for what it says and what it leaves out. The promise
 * test uses a handler directly, without a dispatcher.
 */
#include "bridge/NativeCommandDispatcher.h"

#include "bridge/BuiltinContext.h"
#include "bridge/NativeContext.h"
#include "bridge/WindowNativeCommandHandler.h"
#include "commands/CommandTestSupport.h"

#include "LogCapture.h"

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include <thread>

using vexa::test::FakeEditor;
using vexa::test::logLinesWith;

namespace
{
// A handler that records what reached it.
class Recorder : public NativeCommandHandler
{
public:
    Recorder()
    {
        // "Twice" is listed two times on purpose, with different answers, and "Throws" carries a
        // text that the log must not show.
        addCommands({{"Echo", [this](NativeContext& ctx) { record(ctx); }},
                     {"b.c", [this](NativeContext& ctx) { record(ctx); }},
                     {"Twice", [](NativeContext& ctx) { ctx.result = "first"; }},
                     {"Twice", [](NativeContext& ctx) { ctx.result = "second"; }},
                     {"Text", [this](NativeContext& ctx) { readText(ctx); }},
                     {"Throws", [](NativeContext&) { throw std::runtime_error("secret"); }}});
    }

    void record(NativeContext& ctx)
    {
        ++calls;
        command = ctx.command;
        params = ctx.params;
        ctx.result = ctx.params;
    }

    void readText(NativeContext& ctx)
    {
        // asString() throws when "name" is an array or object. It stands before the counter, so a
        // failed call leaves `calls` unchanged.
        const std::string name = ctx.params["name"].asString();
        ++calls;
        ctx.result = name;
    }

    int calls = 0;
    std::string command;
    Json::Value params;
};

class NativeCommandDispatcherTest : public ::testing::Test
{
protected:
    NativeCommandDispatcherTest()
    {
        auto made = std::make_unique<Recorder>();
        // The plain pointer is taken before ownership moves to the dispatcher. It stays valid only
        // while this handler is registered: a test that registers "a" again must not use it
        // afterwards.
        recorder = made.get();
        dispatcher.registerHandler("a", std::move(made));
        dispatcher.registerHandler("Window", std::make_unique<WindowNativeCommandHandler>());
        // This name shares its prefix with the Recorder, which lets a test show that the handler
        // hides it.
        dispatcher.builtins().add("a.Builtin", [this](BuiltinContext&) { ++builtins; });
        dispatcher.builtins().add("Fx.Probe",
                                  [this](BuiltinContext& ctx) { ++builtins, ctx.result = ctx.params; });
        dispatcher.setExtendedCommands([this](const std::string& cmd, const Json::Value&, Json::Value& result)
                                       { extended.push_back(cmd), result = "ex"; });
        // Drops what was logged while the fixture was set up, so the tests count only their own
        // lines.
        LogCapture::instance().take();
    }

    std::string run(const std::string& cmd, const std::string& text = "")
    {
        return dispatcher.executeNativeCommand(cmd, text);
    }

    // Declared before the dispatcher, which is built over it.
    FakeEditor editor;
    NativeCommandDispatcher dispatcher{nullptr, nullptr, editor};
    Recorder* recorder = nullptr;
    int builtins = 0;
    std::vector<std::string> extended;
};

TEST_F(NativeCommandDispatcherTest, RoutesByTheTextBeforeTheFirstDot)
{
    // Only the first dot splits the name: "a.b.c" goes to handler "a" as command "b.c". Answers
    // are styled JSON, indented with tabs and ended by a line break.
    EXPECT_EQ(run("a.b.c", "{\"k\": 1}"), "{\n\t\"k\" : 1\n}\n");
    EXPECT_EQ(recorder->command, "b.c");
    // A prefix with a handler never falls through to the built-ins or the second table.
    EXPECT_EQ(run("a.Nope"), "null\n");
    EXPECT_EQ(run("a.Builtin"), "null\n");
    EXPECT_EQ(builtins, 0);
    EXPECT_TRUE(extended.empty());
    // No handler under "Fx": the built-ins answer (the real "Fx." group holds the names first).
    EXPECT_EQ(run("Fx.Probe", "\"x\""), "\"x\"\n");
    EXPECT_EQ(builtins, 1);
    // "Window" without a dot is no handler command; the second table is asked last.
    EXPECT_EQ(run("Window"), "\"ex\"\n");
    EXPECT_EQ(run("Unknown"), "\"ex\"\n");
    EXPECT_EQ(extended, (std::vector<std::string>{"Window", "Unknown"}));
}

TEST_F(NativeCommandDispatcherTest, NothingAnswersNullWithoutTheSecondTable)
{
    // With the second table removed, a name that nobody knows ends as null. The check below shows
    // that this is not logged either.
    dispatcher.setExtendedCommands(nullptr);
    EXPECT_EQ(run("Window"), "null\n");
    EXPECT_EQ(run("Nope.Nope"), "null\n");
    EXPECT_EQ(logLinesWith("Nope"), 0);
}

TEST_F(NativeCommandDispatcherTest, ACommandListedTwiceKeepsItsFirstFunction)
{
    // A later entry with the same name neither replaces the first nor runs after it.
    EXPECT_EQ(run("a.Twice"), "\"first\"\n");
}

TEST_F(NativeCommandDispatcherTest, AnyJsonValueIsAParameterAndAnEmptyTextIsNull)
{
    // A bare number, a value after a comment and an empty text are each accepted, and each reaches
    // the handler; hence three calls in the end.
    run("a.Echo", "0.5");
    EXPECT_TRUE(recorder->params.isDouble());
    EXPECT_DOUBLE_EQ(recorder->params.asDouble(), 0.5);
    run("a.Echo", "/* page */ true");
    EXPECT_TRUE(recorder->params.isBool());
    run("a.Echo", "");
    EXPECT_TRUE(recorder->params.isNull());
    EXPECT_EQ(recorder->calls, 3);
}

TEST_F(NativeCommandDispatcherTest, AParameterThatDoesNotParseRunsNothing)
{
    // Both texts break off in the middle. The handler must not run, and the log has to name the
    // command without repeating the text it was given.
    EXPECT_EQ(run("a.Echo", "{\"bank_id\":"), "null\n");
    EXPECT_EQ(run("a.Echo", "{\"password\": \"hunter2"), "null\n");
    EXPECT_EQ(recorder->calls, 0);
    const auto lines = LogCapture::instance().take();
    ASSERT_FALSE(lines.empty());
    bool named = false;
    for (const std::string& line : lines)
    {
        named = named || line.find("a.Echo") != std::string::npos;
        EXPECT_EQ(line.find("hunter2"), std::string::npos) << line;
    }
    EXPECT_TRUE(named);
}

TEST_F(NativeCommandDispatcherTest, AnErrorInsideACommandIsLoggedAndAnswersNull)
{
    // The parse succeeds here; it is the array under "name" that makes readText() throw inside the
    // command.
    EXPECT_EQ(run("a.Text", "{\"name\": [7]}"), "null\n");
    EXPECT_EQ(recorder->calls, 0);
    EXPECT_EQ(logLinesWith("a.Text"), 1);
    EXPECT_EQ(run("a.Throws", "{}"), "null\n");
    const auto lines = LogCapture::instance().take();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("a.Throws"), std::string::npos);
    // The message of the exception is left out of the log line, which names only the command.
    EXPECT_EQ(lines[0].find("secret"), std::string::npos);
    // The parsed entry of the pipe server is contained the same way.
    Json::Value result = "stale";
    Json::Value params;
    params["name"] = Json::arrayValue;
    EXPECT_NO_THROW(dispatcher.executeNativeCommand("a.Text", params, result));
    EXPECT_TRUE(result.isNull());
    // The same command works again afterwards, so a caught error leaves the dispatcher usable.
    EXPECT_EQ(run("a.Text", "{\"name\": \"n\"}"), "\"n\"\n");
}

TEST_F(NativeCommandDispatcherTest, RegisteringAPrefixAgainReplacesItsHandler)
{
    dispatcher.registerHandler("a", std::make_unique<WindowNativeCommandHandler>());
    // The Recorder would have answered "1", so null shows that it is no longer asked.
    EXPECT_EQ(run("a.Echo", "1"), "null\n");
    EXPECT_EQ(run("a.SetSize", "1"), "null\n");
}

TEST_F(NativeCommandDispatcherTest, WindowCommandsFromAnotherThreadRunOnTheMessageThread)
{
    bool ranOnMessageThread = false;
    // A local class cannot use the test's variables directly, so the flag is handed in by
    // reference and must outlive the handler's last call.
    class Probe : public NativeCommandHandler
    {
    public:
        explicit Probe(bool& flag)
        {
            addCommands({{"SetSize", [&flag](NativeContext&)
                          {
                              // The delay gives a caller that does not wait for the command time
                              // to go on before the flag is set.
                              std::this_thread::sleep_for(std::chrono::milliseconds(50));
                              flag = juce::MessageManager::getInstance()->isThisTheMessageThread();
                          }}});
        }
    };
    std::string answer, realAnswer;
    // The lambda makes its calls away from the message thread while that thread's loop runs;
    // without a running loop the commands could not be carried out there.
    vexa::test::withMessageLoop(
        [&]
        {
            answer = run("Window.SetSize", "{\"width\": 10}");
            dispatcher.registerHandler("Window", std::make_unique<Probe>(ranOnMessageThread));
            realAnswer = run("Window.SetSize", "{}");
        });
    EXPECT_EQ(answer, "null\n");
    EXPECT_EQ(realAnswer, "null\n");
    // The caller waited for the command: the flag was set before its answer came back.
    EXPECT_TRUE(ranOnMessageThread);
}

TEST(NativeCommandHandlerPromises, KeepAndSettleThroughTheWebView)
{
    vexa::test::ScriptRecorder view;
    WindowNativeCommandHandler handler;
    LogCapture::instance().take();
    handler.keepPromise(&view, 7);
    Json::Value value;
    value["token"] = "t";
    handler.performPromiseAction(&view, "resolve", 7, value);
    const auto scripts = view.take();
    ASSERT_EQ(scripts.size(), 2u);
    EXPECT_EQ(scripts[0], "Native.keepPromise(7)");
    // The line break before the last bracket belongs to the styled JSON text of the value.
    EXPECT_EQ(scripts[1], "Native.promiseAction(7,'resolve',{\n\t\"token\" : \"t\"\n}\n)");
    const auto lines = LogCapture::instance().take();
    // All three lines come from performPromiseAction(): entry, script and exit. keepPromise() adds
    // none.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].find("-->\tperformPromiseAction"), std::string::npos);
    EXPECT_NE(lines[1].find("execute script: Native.promiseAction(7,'resolve',...)"), std::string::npos);
    EXPECT_EQ(lines[1].find("token"), std::string::npos) << "the settled value stays out of the log";
    EXPECT_NE(lines[2].find("<--\tperformPromiseAction"), std::string::npos);
    // No web view yet: nothing is evaluated.
    handler.keepPromise(nullptr, 8);
    EXPECT_TRUE(view.take().empty());
}
} // namespace
