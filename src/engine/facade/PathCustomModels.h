#pragma once

#include "engine/facade/SigPathLookup.h"
#include "engine/path/SPIndex.h"

#include <json/json.h>

#include <map>
#include <string>

namespace cv::vexa
{
class IBlock;
}
class ICustomModuleModel;

// What the page and the preset upload ask of the custom amplifiers and pedals on the path:
// cabinet stage, icons, panels, metadata, background images, and three questions about the
// whole path. Runs under the facade's path lock.
class PathCustomModels
{
public:
    explicit PathCustomModels(KeltoSoundFlowModel& model) : lookup(model) {}

    std::string GetAmpCabType(int s, int r);
    Json::Value serializeAmpCabDataToJson(int s, int r);
    void SetAmpCabDataParameter(int s, int r, int id, float value);
    std::string GetAmpCabParameterText(int s, int r, int id);
    Json::Value GetBinaryData(int s, int r, int dataIndex);
    Json::Value DisplayInfoOfWavFile(int s, int r);

    std::string getAmpIcon(int s, int r);
    Json::Value getAmpPanelData(int s, int r);
    Json::Value getAmpMetaData(int s, int r);
    std::string getDistPedalIcon(int s, int r);
    std::string getDistCustomBackground(int s, int r);
    Json::Value getDistPanelData(int s, int r);
    Json::Value getDistMetaData(int s, int r);

    bool getAmpBackgroundImgPath(std::string& path1, std::string& path2);
    void setAmpBackgroundImgUrl(const std::string& url1, const std::string& url2);
    std::map<std::string, std::string> getAllDistPedalBackgroundImgPathOnSigPath();
    void setDistBackgroundImgUrl(int s, int r, const std::string& url);

    SPIndex findFirstOfDistPedalOnSigPathByPedalID(const std::string& pedalId);
    bool hasIRLoaderAmpOnSigPath();
    bool hasNewPackOnSigPath(const Json::Value& gearConfig);

private:
    // The running "vexa.IRLoader" or "vexa.cab" module of the amplifier at an address, or null.
    cv::vexa::IBlock* cabinetModule(int s, int r);
    ICustomModuleModel* irLoaderModel(int s, int r);
    // Every effect block of the path with its address, in walk order.
    template <class Visit> void forEachBlock(Visit&& visit);

    SigPathLookup lookup;
};
