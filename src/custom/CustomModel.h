#pragma once

#include "model/CVModel.h"

#include <json/json.h>

#include <string>
#include <vector>

class BlockModel;
class CVCollection;
class ModelFolderWriter;
class SigPathModel;

namespace juce
{
class MemoryOutputStream;
}

// What a custom amplifier and a custom pedal share: a model folder ("meta.json", "data.json",
// "template.json", "icon.png", "background.png", marker files) loaded into a chain model and a
// panel model, saved back or as a new model, stored from a download, renamed and removed; the
// panel's controls are the host parameters. `Traits` says what differs (panel class, folder
// helper, exception values, where new folders go, how a control names its blocks).
//
// A load is all or nothing: the version, the meta file, "data.json" and every module it names
// are checked before anything changes. Saving, renaming, removing and the tags act on the folder
// the model was loaded from. Message thread (or one caller at a time); no locks, no threads.
template <class Traits> class CustomModel : public CVModel
{
public:
    using Model = typename Traits::Model;
    using Panel = typename Traits::Panel;
    using Helper = typename Traits::Helper;

    static constexpr const char* kVersion = "1.3";
    static constexpr const char* kUserMarker = "com.corvane.vexaamp.user";
    static constexpr const char* kDownloadMarker = "com.corvane.vexaamp.download";

    // Virtual operations, in slot order.
    CVPropertyMap defaults() override;
    ~CustomModel() override;
    std::string description() override;
    void init() override;
    void deserializeJson(const Json::Value& json) override;
    Json::Value serializeToJson() const override;
    virtual std::string folderOfVexaAmps();
    virtual std::string versionOfVexaAmpInPack(const std::string& folder);
    virtual std::string idOfVexaAmpInPack(const std::string& folder);
    virtual std::string nameOfVexaAmpInPack(const std::string& folder);

    // Throw Traits::Exception values; the model is then as it was.
    Model* loadWithId(const std::string& id);
    Model* loadWithPack(const std::string& folder);

    // False (nothing written) with no "ampId", no folder loaded, a resource folder or a file
    // that cannot be written.
    bool save(const std::string& iconBase64);
    // The new identifier; "" when nothing could be written.
    std::string saveAs(const std::string& name, const std::string& iconBase64);
    std::string saveAs(const std::string& name, bool newAmp, const std::string& markerFileName,
                       const std::string& iconBase64);
    // A download in a new folder under a new identifier; false when the folder cannot be
    // written. A background that cannot be fetched is left out.
    bool saveWithData(const Json::Value& data, const Json::Value& meta, const Json::Value& templateJson,
                      const std::string& backgroundUrl, const std::string& markerFileName,
                      const std::string& iconBase64, const std::string& backgroundBase64);
    // Rewrites the meta file with the name and "ampId"; false when it cannot.
    bool rename(const std::string& name);
    // Deletes the loaded folder; a resource folder is never deleted.
    void remove();
    bool validateName(const std::string& name);

    bool isTaggedWith(const std::string& fileName);
    bool isCustom();
    bool isDownloaded();
    std::string getBackgroundImgPath();
    std::string iconOfAmpWithId(const std::string& id);
    // "data:image/png;base64,..." of {folder}/icon.png; "" when there is none.
    static std::string iconOfAmpWithPack(const std::string& folder);
    // PNG data URLs drawn now from the panel and "ampName": the icon, and the share image with
    // the folder's background and the cabinet picture; "data:image/png;base64," when the
    // renderer cannot draw.
    std::string createAmpIconData();
    std::string mossHarborIconData() { return createMossHarborAmpIconData(); }
    std::string createMossHarborAmpIconData();
    // The share image's cabinet choice: -1 with an impulse-response loader, else the cabinet
    // block's parameter 0 in thousandths, else 0.
    int cabinetIndex() const;

    // Out of range, or a control naming no block (no parameter number for a pedal): 0, "" and
    // no change.
    int numberOfParameters();
    float getParameterAtIndex(int index);
    void setParameterAtIndex(int index, float value);
    std::string getParameterTextAtIndex(int index);

    SigPathModel* sigPath() const;
    Panel* panel() const;
    bool hadBlockOriginally(const std::string& blockId) const;
    Json::Value obtainParamsWithBlock(const std::string& blockId) const;

    // The folder the last successful load read; "" before one.
    const std::string& packFolder() const { return loadedFolder; }

protected:
    virtual std::string folderOfModel(const std::string& id);
    static std::string pngDataUrlOf(const juce::MemoryOutputStream& png);

private:
    struct Checked;
    Checked check(const std::string& folder);
    void apply(const std::string& folder, Checked& checked);
    [[noreturn]] void refuse(typename Traits::Exception reason, const char* name);
    bool writable(const std::string& folder) const;
    CVCollection* controls() const;
    void addIcon(ModelFolderWriter& writer, const std::string& iconBase64, bool logged);
    std::vector<BlockModel*> targetsOf(int index, int& paramID);

    Json::Value m_originalJson;
    std::string loadedFolder;
};
