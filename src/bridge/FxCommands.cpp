/*
 * Registers the page's "Fx." commands, which read and change the blocks of the amplifier's signal
 * path. A command takes its parameters from the context, finds its block through the editor and
 * leaves its answer in the context's result. Most go through onBlock, which does the lookup and
 * skips the body when there is no block. Fx.Id differs by naming a block by its position in the
 * chain, and Fx.SetParameter by answering false when the block is missing.
 */
#include "bridge/FxCommands.h"

#include "bridge/BuiltinCommandTable.h"
#include "bridge/BuiltinContext.h"
#include "bridge/CommandParams.h"
#include "bridge/INativeEditor.h"
#include "custom/BlockModel.h"
#include "custom/SigPathModel.h"
#include "dsp/AutoBuffer.h"
#include "model/JsonInput.h"
#include "shell/CVAudioProcessor.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace
{
// The page asks a block's core for its spectrum by this kind, with a growable buffer.
constexpr int kSpectrumKind = 0x10000;

const Json::Value& key(const BuiltinContext& ctx, const char* name)
{
    return JsonInput::member(ctx.params, name);
}

int indexOf(const BuiltinContext& ctx)
{
    return key(ctx, "index").asInt();
}

// The block the page names by "id"; a non-text id is refused before anything is looked up.
BlockModel* blockOf(BuiltinContext& ctx)
{
    CommandParams::asString(key(ctx, "id"));
    return ctx.editor->getBlock(ctx.params);
}

// A command on the named block; nothing (null) when the amplifier has no such block.
BuiltinCommandTable::Command onBlock(std::function<void(BlockModel&, BuiltinContext&)> body)
{
    // The body is moved into the returned command, which is kept in the table long after this call
    // has ended.
    return [body = std::move(body)](BuiltinContext& ctx)
    {
        if (BlockModel* block = blockOf(ctx))
            body(*block, ctx);
    };
}

// Minus infinity (a silent meter in dB) has no JSON number; the page gets the lowest float.
Json::Value realsOf(const float* values, int count)
{
    // Starting from an array value makes a count of 0 answer an empty list instead of null.
    Json::Value reals(Json::arrayValue);
    for (int i = 0; i < count; ++i)
        reals.append(static_cast<double>(std::max(values[i], std::numeric_limits<float>::lowest())));
    return reals;
}

void realtimeData(BlockModel& block, BuiltinContext& ctx)
{
    const int kind = indexOf(ctx);
    // A negative size from the core is taken as no data, which keeps the buffer size below from
    // wrapping to a huge number.
    const int bytes = std::max(block.realtimeDataSizeOfIndex(kind), 0);
    const int count = bytes / static_cast<int>(sizeof(float));
    // Rounded up, while count is rounded down. For 10 bytes the buffer holds 3 floats, so the core
    // has room for all it writes, but only the 2 complete values reach the page.
    std::vector<float> buffer(static_cast<size_t>((bytes + 3) / 4));
    if (bytes > 0)
        block.realtimeDataOfIndex(kind, buffer.data(), static_cast<unsigned>(bytes));
    ctx.result = realsOf(buffer.data(), count);
}

void spectrum(BlockModel& block, BuiltinContext& ctx)
{
    AutoBuffer bins;
    // For this kind the pointer is to the AutoBuffer itself and not to floats, so the size is
    // passed as 0 and the core makes the room it needs.
    block.realtimeDataOfIndex(kSpectrumKind, &bins, 0);
    // A buffer that was never filled has no data pointer and answers an empty list.
    ctx.result = realsOf(bins.get(), bins.get() != nullptr ? bins.size() : 0);
}

// One value of a per-channel realtime kind: the core fills one float per input channel.
void realtimeFloat(BlockModel& block, BuiltinContext& ctx)
{
    const int kind = indexOf(ctx);
    const int channels = ctx.processor != nullptr ? ctx.processor->getTotalNumInputChannels() : 0;
    // Holds at least one float, so buffer[0] exists even without a processor or input channels. It
    // starts at zero, which is the answer if the core writes nothing. With 2 channels the core is
    // offered 8 bytes, and the first channel's value is returned.
    std::vector<float> buffer(static_cast<size_t>(std::max(channels, 1)), 0.0f);
    block.realtimeDataOfIndex(kind, buffer.data(), static_cast<unsigned>(buffer.size() * sizeof(float)));
    ctx.result = static_cast<double>(buffer[0]);
}

void setParameter(BuiltinContext& ctx)
{
    const int index = indexOf(ctx);
    const auto value = static_cast<float>(key(ctx, "value").asDouble());
    BlockModel* block = blockOf(ctx);
    // A position the core does not have would make a stray "#n" property and reach the core.
    const bool valid = block != nullptr && index >= 0 && index < block->paramCount();
    if (valid)
        block->setParamValueTo(value, index);
    // Tells the page whether the value was passed on: false stands for an unknown block or an
    // index outside 0 to paramCount() - 1.
    ctx.result = valid;
}

void chainId(BuiltinContext& ctx)
{
    SigPathModel* chain = ctx.editor->ampSigPath();
    // Without a chain, or without a block at that position, the result stays as it was.
    if (BlockModel* block = chain != nullptr ? chain->nthBlock(indexOf(ctx)) : nullptr)
        ctx.result = block->getStr("id");
}

void markSelected(BuiltinContext& ctx, bool selected)
{
    BlockModel* block = blockOf(ctx);
    if (block == nullptr)
        return;
    if (selected)
        block->select();
    else
        block->unselect();
    // The chain records the selected block's id beside the block's own flag, so both must change
    // together. Unselecting stores null.
    if (SigPathModel* chain = ctx.editor->ampSigPath())
        chain->set("selBlock", selected ? block->get("id") : CVValueNull);
}

void addStateCommands(BuiltinCommandTable& table)
{
    table.add("Fx.Id", chainId);
    table.add("Fx.IsActive", onBlock([](BlockModel& b, BuiltinContext& ctx) { ctx.result = b.isActive(); }));
    table.add("Fx.Activate", onBlock([](BlockModel& b, BuiltinContext&) { b.activate(); }));
    table.add("Fx.Deactivate", onBlock([](BlockModel& b, BuiltinContext&) { b.deactivate(); }));
    table.add("Fx.IsSelected",
              onBlock([](BlockModel& b, BuiltinContext& ctx) { ctx.result = b.isSelected(); }));
    table.add("Fx.Select", [](BuiltinContext& ctx) { markSelected(ctx, true); });
    table.add("Fx.Unselect", [](BuiltinContext& ctx) { markSelected(ctx, false); });
    table.add("Fx.Name", onBlock([](BlockModel& b, BuiltinContext& ctx) { ctx.result = b.getStr("name"); }));
}

void addParameterCommands(BuiltinCommandTable& table)
{
    table.add("Fx.GetNumParameters",
              onBlock([](BlockModel& b, BuiltinContext& ctx) { ctx.result = b.paramCount(); }));
    table.add("Fx.GetParameter",
              onBlock([](BlockModel& b, BuiltinContext& ctx)
                      { ctx.result = static_cast<double>(b.paramValueForIndex(indexOf(ctx))); }));
    table.add("Fx.GetParameters", onBlock(
                                      [](BlockModel& b, BuiltinContext& ctx)
                                      {
                                          // An array from the start, so a block without parameters
                                          // answers an empty list. The order is the parameter
                                          // index that Fx.GetParameter and Fx.SetParameter take.
                                          Json::Value values(Json::arrayValue);
                                          for (int i = 0; i < b.paramCount(); ++i)
                                              values.append(static_cast<double>(b.paramValueForIndex(i)));
                                          ctx.result = values;
                                      }));
    // Registered without onBlock, because it must answer false rather than nothing when the block
    // is missing.
    table.add("Fx.SetParameter", setParameter);
    table.add("Fx.GetParameterText", onBlock([](BlockModel& b, BuiltinContext& ctx)
                                             { ctx.result = b.paramValueString(indexOf(ctx)); }));
}

void addRealtimeCommands(BuiltinCommandTable& table)
{
    table.add("Fx.GetRealtimeFloatDataOfIndex", onBlock(realtimeFloat));
    table.add("Fx.GetFFTData", onBlock(spectrum));
    table.add("Fx.GetRealtimeData", onBlock(realtimeData));
}
} // namespace

void FxCommands::addTo(BuiltinCommandTable& table)
{
    addStateCommands(table);
    addParameterCommands(table);
    addRealtimeCommands(table);
}
