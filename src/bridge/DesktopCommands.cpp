/*
 * Hands the page's requests to desktop services. A command reads its parameters first, so a type
 * that is refused throws before anything is shown, opened or copied. Only the clipboard read
 * writes a result.
 */
#include "bridge/DesktopCommands.h"

#include "bridge/BuiltinCommandTable.h"
#include "bridge/BuiltinContext.h"
#include "bridge/CommandParams.h"
#include "bridge/INativeEditor.h"
#include "bridge/KeyForwarding.h"
#include "bridge/ModalLoop.h"
#include "model/CVLogWithSrcLocation.h"
#include "model/JsonInput.h"
#include "model/JuceText.h"
#include "platform/webview/OpenInBrowser.h"
#include "shell/PluginHostType.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace
{
std::string textOf(const BuiltinContext& ctx, const char* name)
{
    return CommandParams::asString(JsonInput::member(ctx.params, name));
}

// Waits, on the message thread, until the user has closed the box.
void alert(BuiltinContext& ctx)
{
    const std::string message = textOf(ctx, "message");
    // Shared with the callback: should the wait end before the box is closed, the callback still
    // writes to live memory and not to this function's stack.
    auto closed = std::make_shared<bool>(false);
    juce::AlertWindow::showMessageBoxAsync(
        juce::MessageBoxIconType::InfoIcon, {}, toJuceString(message), "ok", ctx.editor->editorComponent(),
        juce::ModalCallbackFunction::create([closed](int) { *closed = true; }));
    // On any other thread the command returns at once, with the box still open.
    if (juce::MessageManager::existsAndIsCurrentThread())
        ModalLoop::runUntil([closed] { return *closed; });
}

void openAddress(BuiltinContext& ctx)
{
    // The whole parameter is the address here, not a member of an object.
    const std::string address = CommandParams::asString(ctx.params);
    if (!vexa::OpenInBrowser::open(address))
        CVLogWithSrcLocation(__FILE__, __LINE__, "[ERROR] Native.Open: the open helper did not start");
}

void logMessage(BuiltinContext& ctx)
{
    const std::string message = textOf(ctx, "message");
    // Passed as an argument, so a percent sign in the page's text is not taken for a format.
    CVLogWithSrcLocation(__FILE__, __LINE__, "%s", message.c_str());
}

void forwardKey(BuiltinContext& ctx)
{
    // Read before the host is tested, so a value that asInt refuses throws under every host alike.
    const int keycode = JsonInput::member(ctx.params, "keycode").asInt();
    if (PluginHostType::getHostType() != DesktopCommands::kHostWithoutKeyForwarding)
        forwardJSKeycodeToMainWindow(keycode);
}
} // namespace

void DesktopCommands::addTo(BuiltinCommandTable& table)
{
    table.add("Native.Alert", alert);
    table.add("Native.Open", openAddress);
    table.add("Console.Log", logMessage);
    table.add("Event.forwardJSKeycode", forwardKey);
    table.add("Event.copyToClipboard", [](BuiltinContext& ctx)
              { juce::SystemClipboard::copyTextToClipboard(toJuceString(textOf(ctx, "text"))); });
    table.add("Event.textFromClipboard", [](BuiltinContext& ctx)
              { ctx.result = juce::SystemClipboard::getTextFromClipboard().toStdString(); });
}
