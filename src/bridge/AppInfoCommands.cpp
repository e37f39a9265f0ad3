/*
 * Registers commands that answer with facts about the build, the host and the system by writing to
 * ctx.result. Short answers are lambdas inside addTo, and those that take more steps are free
 * functions above it. formatName and hostName turn raw values into text and touch no state.
 */
#include "bridge/AppInfoCommands.h"

#include "bridge/BuiltinCommandTable.h"
#include "bridge/BuiltinContext.h"
#include "bridge/INativeEditor.h"
#include "dsp/FxRegistry.h"
#include "model/PlatformPaths.h"
#include "model/ProductHelper.h"
#include "model/Utf8Conversion.h"
#include "shell/CVAudioProcessor.h"
#include "shell/CVBuildInfo.h"
#include "shell/PluginHostType.h"

#include <juce_core/juce_core.h>

namespace
{
// The library's date, time and revision are wide strings, converted here because the JSON answer
// carries UTF-8. The run mode comes from the editor, so the context must hold one.
void dspInfo(BuiltinContext& ctx)
{
    DspLibInfo info{};
    GetDspLibInfo(info);
    Json::Value answer(Json::objectValue);
    answer["date"] = wstrToUtf8(info.date);
    answer["time"] = wstrToUtf8(info.time);
    answer["revision"] = wstrToUtf8(info.revision);
    answer["run_mode"] = ctx.editor->configMode() ? "standalone-config" : "standalone";
    ctx.result = answer;
}

void processorId(BuiltinContext& ctx)
{
    // Without a processor the result stays as the caller set it.
    if (ctx.processor != nullptr)
        ctx.result = ctx.processor->processorId();
}
} // namespace

void AppInfoCommands::addTo(BuiltinCommandTable& table)
{
    const std::string p = "AudioProcessorManager.";
    table.add("DSP.getInfo", dspInfo);
    table.add("Native.Is64bitCpuArch", [](BuiltinContext& ctx) { ctx.result = is64BitsArch(); });
    table.add(p + "AppVersion", [](BuiltinContext& ctx) { ctx.result = CVBuildInfo::pluginVersion(); });
    table.add(p + "AppFormat",
              [](BuiltinContext& ctx) { ctx.result = formatName(CVAudioProcessor::currentWrapperType); });
    table.add(p + "OSVersion", [](BuiltinContext& ctx)
              { ctx.result = juce::SystemStats::getOperatingSystemName().toStdString(); });
    table.add(p + "HostVersion",
              [](BuiltinContext& ctx) { ctx.result = hostName(PluginHostType::getHostPath()); });
    table.add(p + "ProcessorID", processorId);
    // This answer and the next are constants; no run-time state is asked.
    table.add(p + "isDebug", [](BuiltinContext& ctx) { ctx.result = false; });
    table.add(p + "IsStandaloneMode", [](BuiltinContext& ctx) { ctx.result = true; });
    table.add("Application.docPath", [](BuiltinContext& ctx) { ctx.result = ProductHelper::docPath(); });
}

std::string AppInfoCommands::formatName(int wrapperCode)
{
    switch (wrapperCode)
    {
    case 1:
        return "VST";
    case 2:
        return "Audio Unit";
    case 3:
        return "RTAS";
    case 4:
        return "AAX";
    case 5:
        return "Standalone";
    // 0, negative codes and codes above 5 all end here.
    default:
        return "Undefined";
    }
}

std::string AppInfoCommands::hostName(const std::string& hostPath)
{
    const auto slash = hostPath.rfind('/');
    // "/opt/daw/host" gives "host", and a path that ends in "/" gives an empty string.
    return slash == std::string::npos ? hostPath : hostPath.substr(slash + 1);
}
