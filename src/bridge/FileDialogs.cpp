/*
 * Shows the platform's file chooser and makes its asynchronous result look like a plain return
 * value. The callback stores the choice and sets a flag, and a nested message loop runs until that
 * flag is set.
 */
#include "bridge/FileDialogs.h"

#include "bridge/ModalLoop.h"
#include "model/JuceText.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace
{
int flagsFor(bool save)
{
    using Chooser = juce::FileBrowserComponent;
    return save ? Chooser::saveMode | Chooser::canSelectFiles | Chooser::warnAboutOverwriting
                : Chooser::openMode | Chooser::canSelectFiles;
}
} // namespace

std::optional<std::string> FileDialogs::native(const Request& request)
{
    // The chooser and the nested loop belong to the message thread; a call from elsewhere gets the
    // same answer as a cancelled dialog.
    if (!juce::MessageManager::existsAndIsCurrentThread())
        return std::nullopt;
    // Patterns may come separated by "," or ":" as well; the chooser takes ";".
    const juce::String filter = toJuceString(request.filter).replaceCharacters(",:", ";").trim();
    auto chooser = std::make_shared<juce::FileChooser>(toJuceString(request.title),
                                                       juce::File(toJuceString(request.start)),
                                                       filter.isEmpty() ? "*" : filter, true, false);
    // Shared with the callback, so that its storage is valid however long the chooser keeps the
    // callback.
    auto done = std::make_shared<bool>(false);
    auto chosen = std::make_shared<std::optional<std::string>>();
    chooser->launchAsync(flagsFor(request.save),
                         [done, chosen](const juce::FileChooser& fc)
                         {
                             const juce::File file = fc.getResult();
                             // Cancelling yields an empty File, which leaves the choice without a
                             // value.
                             if (file != juce::File())
                                 *chosen = file.getFullPathName().toStdString();
                             *done = true;
                         });
    ModalLoop::runUntil([done] { return *done; });
    return *chosen;
}
