#pragma once

#include "bridge/NativeCommandHandler.h"

#include <string>

class AppModel;
class CVAudioProcessor;
class INativeEditor;
class KeltoSigPathModel;

// The prefix "KeltoPresets": the page's banks, presets, favourites and current preset, the
// eight quick-snap slots of the store, this editor's own quick-snap files of the whole plug-in
// state, the preview of an online preset and the download and upload of presets. Message
// thread. Every command reads all its parameters before it changes anything; indexes outside
// their lists are refused by the store.
class KeltoPresetsNativeCommandHandler : public NativeCommandHandler
{
public:
    // Makes this handler's quick-snap folder; the references may also be set afterwards, before
    // the first command. None is owned.
    KeltoPresetsNativeCommandHandler(KeltoSigPathModel* sigPathModel = nullptr,
                                     CVAudioProcessor* audioProcessor = nullptr,
                                     AppModel* application = nullptr, INativeEditor* nativeEditor = nullptr);
    // Removes the quick-snap folder with everything in it.
    ~KeltoPresetsNativeCommandHandler() override;

    KeltoSigPathModel* keltoSigPathModel = nullptr;
    CVAudioProcessor* processor = nullptr;
    AppModel* appModel = nullptr;
    INativeEditor* editor = nullptr;
    // The preview's preset id; empty when none runs.
    std::string previewPresetId;
    // This instance's quick-snap folder; empty when it could not be made.
    std::string quickSnapFolder;

private:
    // Integers and texts read as the library converts them; a missing key reads 0 or "".
    static int integer(const NativeContext& ctx, const char* name);
    static std::string text(const NativeContext& ctx, const char* name);
    static void answer(NativeContext& ctx, const Json::Value& value);

    void prepareQuickSnapFolder();
    CommandList commandTable();
    CommandList listCommands();
    CommandList favouriteCommands();
    CommandList bankCommands();
    CommandList presetCommands();
    CommandList quickSnapCommands();
    CommandList cloudCommands();

    std::string quickSnapPath(int id) const;
    void saveQuickSnap(int id);
    void switchQuickSnap(int id);
    bool isQuickSnapAvailalbe(int id);
    void startPreview(NativeContext& ctx);
    void stopPreview(NativeContext& ctx);
    void saveDownloadPreset(NativeContext& ctx);
};
