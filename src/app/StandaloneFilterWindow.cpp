/*
 * Hosts one processor in a desktop window and connects it to the audio and MIDI devices through
 * player. The constructor builds in a fixed order: processor, devices, saved state, editor,
 * position. The destructor stores the position and device setup, stops the devices, stores the
 * processor's state and only then deletes the processor. resetFilter swaps the processor while the
 * devices stay open, so methods that use the processor test it for null first. The options button
 * leads to the audio dialog, state files and the reset.
 */
#include "app/StandaloneFilterWindow.h"

#include "app/StateFile.h"
#include "app/WindowActivation.h"

// settings is not owned and may be null, in which case nothing is restored or stored; otherwise it
// must outlive the window, because the destructor writes to it.
StandaloneFilterWindow::StandaloneFilterWindow(const juce::String& title, juce::Colour backgroundColour,
                                               juce::PropertySet* userSettings)
    : juce::DocumentWindow(title, backgroundColour,
                           juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton, true),
      settings(userSettings)
{
    setTitleBarButtonsRequired(juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton,
                               false);
    // Named through Component because ResizableWindow guards its own version against adding
    // children directly to the window; the button belongs to the frame, not to the content.
    Component::addAndMakeVisible(optionsButton);
    optionsButton.addListener(this);
    // The menu opens on the press rather than on the release.
    optionsButton.setTriggeredOnMouseDown(true);

    createFilter();
    // Sets stereo in and out before openDevices reads the channel counts. The rate and block size
    // are provisional: player prepares the processor again with the device's own values once it
    // starts.
    if (processor != nullptr)
        processor->setPlayConfigDetails(2, 2, 44100.0, 512);
    openDevices();
    restoreFilterState();
    showEditor();
    placeWindow();
}

StandaloneFilterWindow::~StandaloneFilterWindow()
{
    if (settings != nullptr)
    {
        settings->setValue("windowX", getX());
        settings->setValue("windowY", getY());
        if (deviceManager != nullptr)
        {
            // JUCE returns null here as long as no setup was explicitly chosen. An empty value is
            // then stored, and the next run opens the default device.
            std::unique_ptr<juce::XmlElement> xml(deviceManager->createStateXml());
            settings->setValue("audioSetup", xml.get());
        }
    }
    if (deviceManager != nullptr)
    {
        // The player has to be unhooked and the device closed before the processor goes, or a
        // callback could still run it.
        deviceManager->removeMidiInputDeviceCallback({}, &player);
        deviceManager->removeAudioCallback(&player);
        deviceManager.reset();
    }
    // Comes after the audio has stopped and before deleteFilter, since it needs the processor
    // alive.
    storeSettings();
    deleteFilter();
}

void StandaloneFilterWindow::storeSettings()
{
    if (settings == nullptr || processor == nullptr)
        return;
    juce::MemoryBlock state;
    processor->getStateInformation(state);
    // This is JUCE's own text form with the size in front, not standard Base64, so
    // restoreFilterState has to read it with fromBase64Encoding.
    settings->setValue("filterState", state.toBase64Encoding());
}

void StandaloneFilterWindow::openDevices()
{
    deviceManager = std::make_unique<juce::AudioDeviceManager>();
    deviceManager->addAudioCallback(&player);
    deviceManager->addMidiInputDeviceCallback({}, &player);
    player.setProcessor(processor.get());

    // Stays null without settings or a stored setup, and initialise then opens the default device.
    // The true passed to it also falls back to the default when the saved device cannot be opened.
    std::unique_ptr<juce::XmlElement> saved;
    if (settings != nullptr)
        saved = settings->getXmlValue("audioSetup");
    const int inputs = processor != nullptr ? processor->getTotalNumInputChannels() : 2;
    const int outputs = processor != nullptr ? processor->getTotalNumOutputChannels() : 2;
    // From here on the device may run the processor, before any editor exists.
    lastError = deviceManager->initialise(inputs, outputs, saved.get(), true, {}, nullptr);
}

void StandaloneFilterWindow::restoreFilterState()
{
    if (settings == nullptr || processor == nullptr)
        return;
    juce::MemoryBlock state;
    // A missing value reads as an empty text, which fails to decode, so a first run keeps the
    // processor's initial state.
    if (state.fromBase64Encoding(settings->getValue("filterState")) && state.getSize() > 0)
        processor->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
}

void StandaloneFilterWindow::showEditor()
{
    if (processor == nullptr)
        return;
    // The window takes ownership of the editor and resizes itself to fit it, which is why
    // placeWindow sets the final size afterwards.
    if (juce::AudioProcessorEditor* editor = processor->createEditorIfNeeded())
        setContentOwned(editor, true);
}

void StandaloneFilterWindow::placeWindow()
{
    const int x = settings != nullptr ? settings->getIntValue("windowX", kUnsetPosition) : kUnsetPosition;
    const int y = settings != nullptr ? settings->getIntValue("windowY", kUnsetPosition) : kUnsetPosition;
    // Both coordinates must be known: x 120 with y -100 still centres the window. A stored
    // position is adjusted by the window's constrainer, which matters when the screen layout has
    // changed.
    if (x != kUnsetPosition && y != kUnsetPosition)
        setBoundsConstrained({x, y, kWidth, kHeight});
    else
        centreWithSize(kWidth, kHeight);
}

void StandaloneFilterWindow::createFilter()
{
    // JUCE hands this type to the next processor constructed, so it must be set just before the
    // creation and put back right after.
    juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Standalone);
    processor.reset(createPluginFilter());
    juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Undefined);
}

void StandaloneFilterWindow::deleteFilter()
{
    // The order matters: the audio side lets go of the processor first, then the editor is
    // deleted, and the processor last, because the editor refers to it.
    player.setProcessor(nullptr);
    if (processor != nullptr && getContentComponent() != nullptr)
    {
        processor->editorBeingDeleted(dynamic_cast<juce::AudioProcessorEditor*>(getContentComponent()));
        clearContentComponent();
    }
    processor.reset();
}

void StandaloneFilterWindow::resetFilter()
{
    deleteFilter();
    createFilter();
    if (processor != nullptr)
    {
        // The device is still running, so the player prepares the new processor with the current
        // rate and block size.
        if (deviceManager != nullptr)
            player.setProcessor(processor.get());
        showEditor();
        centreWithSize(kWidth, kHeight);
    }
    // Drops the stored state so that it is not restored over the defaults; the destructor later
    // stores the new processor's state under the same key.
    if (settings != nullptr)
        settings->removeValue("filterState");
}

void StandaloneFilterWindow::resized()
{
    juce::DocumentWindow::resized();
    // The button's height follows the title bar: a bar of 26 pixels gives 18.
    optionsButton.setBounds(8, 6, 60, getTitleBarHeight() - 8);
}

void StandaloneFilterWindow::closeButtonPressed()
{
    // Only asks the message loop to end; the window itself is destroyed later, in the
    // application's shutdown, not inside its own callback.
    juce::JUCEApplicationBase::quit();
}

void StandaloneFilterWindow::activeWindowStatusChanged()
{
    juce::DocumentWindow::activeWindowStatusChanged();
    const bool active = isActiveWindow();
    // The content test comes first, so the tracker is not consulted about a change that nobody
    // could be told of.
    if (juce::Component* content = getContentComponent(); content != nullptr && activation.changed(active))
        notifyWindowActivation(*content, active);
}

void StandaloneFilterWindow::buttonClicked(juce::Button*)
{
    if (processor == nullptr)
        return;
    juce::PopupMenu menu;
    menu.addItem(1, TRANS("Audio Settings..."));
    menu.addSeparator();
    menu.addItem(2, TRANS("Save current state..."));
    menu.addItem(3, TRANS("Load a saved state..."));
    menu.addSeparator();
    menu.addItem(4, TRANS("Reset to default state"));
    // The menu returns at once and its choice arrives later, when the window may be gone, hence
    // the SafePointer. Closing the menu without a choice gives 0, which matches no branch.
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(&optionsButton),
                       [safe = juce::Component::SafePointer<StandaloneFilterWindow>(this)](int choice)
                       {
                           if (safe == nullptr)
                               return;
                           if (choice == 1)
                               safe->showAudioSettingsDialog();
                           else if (choice == 2)
                               safe->saveState();
                           else if (choice == 3)
                               safe->loadState();
                           else if (choice == 4)
                               safe->resetFilter();
                       });
}

void StandaloneFilterWindow::showAudioSettingsDialog()
{
    if (processor == nullptr || deviceManager == nullptr)
        return;
    const int inputs = processor->getTotalNumInputChannels();
    const int outputs = processor->getTotalNumOutputChannels();
    // Minimum and maximum channel counts are equal, so the user cannot pick fewer than the
    // processor has. The flags show MIDI inputs, hide the MIDI output, list channels as stereo
    // pairs and keep the advanced options in view.
    auto* selector = new juce::AudioDeviceSelectorComponent(*deviceManager, inputs, inputs, outputs, outputs,
                                                            true, false, true, false);
    // The dialog takes its size from the content, so this has to come before the launch.
    selector->setSize(860, 335);
    juce::DialogWindow::LaunchOptions options;
    options.content.setOwned(selector);
    options.dialogTitle = TRANS("Audio Settings");
    options.dialogBackgroundColour = juce::Colours::lightgrey;
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = true;
    options.resizable = false;
    options.launchAsync();
}

void StandaloneFilterWindow::saveState()
{
    const juce::File start =
        settings != nullptr ? juce::File(settings->getValue("lastStateFile")) : juce::File();
    // Kept as a member because launchAsync returns immediately and destroying a chooser cancels
    // it. That also ties the callback's use of this to the window's life.
    chooser = std::make_unique<juce::FileChooser>(TRANS("Save current state"), start);
    const int chooserFlags = juce::FileBrowserComponent::saveMode |
                             juce::FileBrowserComponent::canSelectFiles |
                             juce::FileBrowserComponent::warnAboutOverwriting;
    chooser->launchAsync(chooserFlags,
                         [this](const juce::FileChooser& fc)
                         {
                             // A cancelled dialog gives an empty File. The processor is tested
                             // again because it may have changed while the dialog was open.
                             if (fc.getResult() == juce::File() || processor == nullptr)
                                 return;
                             if (!StateFile::save(*processor, fc.getResult()))
                                 juce::AlertWindow::showMessageBoxAsync(
                                     juce::MessageBoxIconType::WarningIcon, TRANS("Error whilst saving"),
                                     TRANS("Couldn't write to the specified file!"));
                         });
}

void StandaloneFilterWindow::loadState()
{
    const juce::File start =
        settings != nullptr ? juce::File(settings->getValue("lastStateFile")) : juce::File();
    chooser = std::make_unique<juce::FileChooser>(TRANS("Load a saved state"), start);
    const int chooserFlags =
        juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;
    chooser->launchAsync(chooserFlags,
                         [this](const juce::FileChooser& fc)
                         {
                             if (fc.getResult() == juce::File() || processor == nullptr)
                                 return;
                             // The warning covers only a file that could not be read;
                             // StateFile::load does not report whether the processor accepted the
                             // data.
                             if (!StateFile::load(*processor, fc.getResult()))
                                 juce::AlertWindow::showMessageBoxAsync(
                                     juce::MessageBoxIconType::WarningIcon, TRANS("Error whilst loading"),
                                     TRANS("Couldn't read from the specified file!"));
                         });
}
