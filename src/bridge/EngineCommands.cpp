/*
 * Connects named page commands to the audio engine and its input and output level nodes. onEngine
 * and onLevel wrap a body that takes a reference into a command that first tests the context's
 * pointer, so the bodies need no null test and a missing target leaves the result alone. The table
 * stores no engine or node: a command takes them from its context at each call.
 */
#include "bridge/EngineCommands.h"

#include "bridge/BuiltinCommandTable.h"
#include "bridge/BuiltinContext.h"
#include "engine/main/IAudioProcessorManager.h"
#include "engine/main/ILevelControl.h"
#include "model/CVLogWithSrcLocation.h"
#include "model/Decibels.h"
#include "model/JsonInput.h"

namespace
{
using Engine = cv::vexa::IAudioProcessorManager;
using Level = cv::vexa::ILevelControl;

// The output meter shows the level after the engine's fixed 12 dB output trim.
constexpr double kOutputTrimDb = 12.0;

const Json::Value& key(const BuiltinContext& ctx, const char* name)
{
    return JsonInput::member(ctx.params, name);
}

// A command on the engine; nothing when the processor has none.
BuiltinCommandTable::Command onEngine(std::function<void(Engine&, BuiltinContext&)> body)
{
    // The body moves into the returned lambda, which owns it for as long as the table keeps the
    // command.
    return [body = std::move(body)](BuiltinContext& ctx)
    {
        if (ctx.engine != nullptr)
            body(*ctx.engine, ctx);
    };
}

// Takes a pointer to a member because no context exists yet when the table is built. The node is
// looked up at each call, which lets the same code serve input and output.
BuiltinCommandTable::Command onLevel(Level* BuiltinContext::*node,
                                     std::function<void(Level&, BuiltinContext&)> body)
{
    return [node, body = std::move(body)](BuiltinContext& ctx)
    {
        if (ctx.*node != nullptr)
            body(*(ctx.*node), ctx);
    };
}

Json::Value meters(Level& level, double offsetDb)
{
    Json::Value answer;
    // The offset is subtracted after the conversion to dB: with an offset of 12, a peak of -6 dB
    // is answered as -18.
    answer["left"] = static_cast<double>(toDb(level.maxVolumeValue(0))) - offsetDb;
    answer["right"] = static_cast<double>(toDb(level.maxVolumeValue(1))) - offsetDb;
    return answer;
}

void setSystemParam(Engine& engine, BuiltinContext& ctx)
{
    Engine::SystemParam sp;
    // These three are read before the engine is touched, so a value that asInt refuses throws with
    // the engine unchanged. A null value reads as 0.
    sp.sampleRate = key(ctx, "sampleRate").asInt();
    sp.bufferSize = key(ctx, "bufferSize").asInt();
    sp.channels = key(ctx, "channels").asInt();
    sp.bpm = engine.getBpm(); // never changes the tempo
    engine.setSystemParam(sp);
}

void addEngine(BuiltinCommandTable& table)
{
    const std::string p = "AudioProcessorManager.";
    table.add(p + "IsActive", onEngine([](Engine& e, BuiltinContext& ctx) { ctx.result = e.IsActive(); }));
    table.add(p + "Activate", onEngine([](Engine& e, BuiltinContext&) { e.Activate(); }));
    table.add(p + "Deactivate", onEngine([](Engine& e, BuiltinContext&) { e.Deactivate(); }));
    table.add(p + "SetSystemParam", onEngine(setSystemParam));
    table.add(p + "SetBpm",
              onEngine([](Engine& e, BuiltinContext& ctx) { e.setBpm(key(ctx, "bpm").asDouble()); }));
    table.add(p + "GetBpm", onEngine([](Engine& e, BuiltinContext& ctx) { ctx.result = e.getBpm(); }));
    table.add(p + "ChannelNum",
              onEngine([](Engine& e, BuiltinContext& ctx) { ctx.result = e.getChannelNum(); }));
    // asInt takes a boolean too: true is passed on as 1 and false as 0.
    table.add(p + "ChannelSetMonoToStereo",
              onEngine([](Engine& e, BuiltinContext& ctx)
                       { e.setEnableMonoStereoStatus(key(ctx, "status").asInt()); }));
    table.add(p + "ChannelGetMonoToStereo",
              onEngine([](Engine& e, BuiltinContext& ctx) { ctx.result = e.getEnableMonoStereoStatus(); }));
}

void addTuner(BuiltinCommandTable& table)
{
    const std::string p = "AudioProcessorManager.";
    table.add(p + "isTunerOn", onEngine([](Engine& e, BuiltinContext& ctx) { ctx.result = e.isTunerOn(); }));
    table.add(p + "tunerOn", onEngine([](Engine& e, BuiltinContext&) { e.tunerOn(); }));
    table.add(p + "tunerOff", onEngine([](Engine& e, BuiltinContext&) { e.tunerOff(); }));
    table.add(p + "tunerGetCent", onEngine([](Engine& e, BuiltinContext& ctx)
                                           { ctx.result = static_cast<double>(e.tunerGetCent()); }));
    table.add(p + "tunerGetKey",
              onEngine([](Engine& e, BuiltinContext& ctx) { ctx.result = e.tunerGetKey(); }));
    // The toggle answers nothing; the page learns the new state from tunerGetMuteStatus.
    table.add(p + "tunerToggleMuteOutput",
              onEngine([](Engine& e, BuiltinContext&) { e.tunerToggleMuteOutput(); }));
    table.add(p + "tunerGetMuteStatus",
              onEngine([](Engine& e, BuiltinContext& ctx) { ctx.result = e.tunerGetMuteStatus(); }));
    table.add(p + "tunerGetA4Freq", onEngine([](Engine& e, BuiltinContext& ctx)
                                             { ctx.result = static_cast<double>(e.tunerGetA4Freq()); }));
    // The value is read as a double and narrowed, so 440 stays exact while 443.2 is rounded to the
    // nearest float.
    table.add(p + "tunerSetA4Freq",
              onEngine([](Engine& e, BuiltinContext& ctx)
                       { e.tunerSetA4Freq(static_cast<float>(key(ctx, "A4_freq").asDouble())); }));
}

// A level that is no finite float would turn the whole output into infinities.
void setLevel(Level& level, BuiltinContext& ctx)
{
    float dB = 0.0f;
    // The whole parameter is the level, not a member of an object. When it is refused the node
    // keeps its level, and the log names only the type of the value.
    if (JsonInput::toFloat(ctx.params, dB))
        level.setLevel(dB);
    else
        CVLogWithSrcLocation(__FILE__, __LINE__, "[ERROR] level not set: a %s is no level in dB",
                             JsonInput::typeName(ctx.params));
}

// The prefix must bring its own dot, since names are simply joined. The offset reaches only the
// meter command; GetLevel and SetLevel work on the node's unshifted level.
void addStage(BuiltinCommandTable& table, const std::string& p, Level* BuiltinContext::*node, double offsetDb)
{
    table.add(p + "GetMaxVolumeValue",
              onLevel(node, [offsetDb](Level& l, BuiltinContext& ctx) { ctx.result = meters(l, offsetDb); }));
    table.add(p + "GetLevel", onLevel(node, [](Level& l, BuiltinContext& ctx)
                                      { ctx.result = static_cast<double>(l.level()); }));
    table.add(p + "SetLevel", onLevel(node, setLevel));
}
} // namespace

void EngineCommands::addTo(BuiltinCommandTable& table)
{
    addEngine(table);
    addTuner(table);
    // Both stages get the same three commands and differ in prefix, node and meter offset; the
    // input meter is not shifted.
    addStage(table, "InputStage.", &BuiltinContext::input, 0.0);
    addStage(table, "OutputStage.", &BuiltinContext::output, kOutputTrimDb);
}
