/*
 * Turns the entries of the MidiControlCommands table into commands of this handler: each calls one
 * member function of a single logic object with ctx.params and stores its return value in
 * ctx.result.
 */
#include "bridge/MidiNativeCommandHandler.h"

#include "bridge/NativeContext.h"
#include "shell/CVAudioProcessor.h"
#include "shell/MidiControlCommands.h"

MidiNativeCommandHandler::MidiNativeCommandHandler(MidiProcessor* midi, KeltoSigPathModel* model,
                                                   CVAudioProcessor* processor)
{
    if (midi == nullptr || model == nullptr)
        return;
    auto tellHost = [processor](int slot, float value)
    {
        if (processor != nullptr)
            processor->tellHostParameter(slot, value);
    };
    logic = std::make_unique<MidiControlCommands>(*midi, *model, tellHost);
    CommandList list;
    // Each function keeps the raw pointer to logic, so logic must not be replaced once the
    // commands are registered.
    for (const auto& [name, command] : MidiControlCommands::commands())
        list.emplace_back(name, [target = logic.get(), method = command](NativeContext& ctx)
                          { ctx.result = (target->*method)(ctx.params); });
    addCommands(list);
}

MidiNativeCommandHandler::~MidiNativeCommandHandler() = default;
