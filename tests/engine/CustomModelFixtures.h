#pragma once

#include "engine/block/CFx.h"
#include "engine/graph/AudioProcessor.h"
#include "engine/module/IBlock.h"
#include "engine/module/ISigPath.h"
#include "engine/services/ICustomModuleModel.h"
#include "engine/services/IVexaAmpBlock.h"
#include "engine/services/IVexaDistBlock.h"
#include "model/CVModel.h"
#include "model/CVVariant.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace vexa::test
{
// A model of named properties (strings unless given) that serialises all of them.
class FixtureModel : public CVModel
{
public:
    explicit FixtureModel(std::vector<std::string> names);
    CVPropertyMap defaults() override;
    std::string description() override { return "FixtureModel"; }
    Json::Value serializeToJson() const override;

private:
    std::vector<std::string> names;
};

// A module block of a custom amplifier's chain: an identifier, a power switch and parameters.
class FakeModule : public cv::vexa::IBlock
{
public:
    explicit FakeModule(std::string id, int params = 3);
    int paramCount() override { return static_cast<int>(values.size()); }
    void setParam(int i, float v) override;
    float paramValue(int i) override;
    std::string getId() override { return id; }
    std::string paramValueString(int i) override { return "module " + std::to_string(i); }
    bool isActive() override { return on; }
    void activate() override { on = true; }
    void deactivate() override { on = false; }
    bool isSelected() override { return false; }
    void select() override {}
    void unselect() override {}
    bool getRealtimeData(int, void*, int) override { return false; }
    int realtimeDataSize(int) override { return 0; }
    bool getBinaryData(int, void*, int) override { return false; }
    bool getBinaryData(int, void*, int, int) override { return false; }
    int getBinaryDataSize(int) override { return 0; }
    int getBinaryDataSize(int, int) override { return 0; }
    bool setBinaryData(int, void*, int) override { return false; }
    bool setBinaryData(int, void*, int, int) override { return false; }
    std::string name() override { return id; }
    bool Process(ProcessParam*) noexcept override { return false; }
    void onSystemParamChanged(const SystemParam&) override {}

    std::string id;
    bool on = false;
    std::vector<float> values;
};

class FakeModuleChain : public cv::vexa::ISigPath
{
public:
    int blockCount() override { return static_cast<int>(modules.size()); }
    cv::vexa::IBlock* getBlock(int i) override;
    void addBlock(cv::vexa::IBlock*, int) override {}
    void removeBlock(int) override {}
    void exchangeBlock(int, int) override {}
    FakeModule* module(const std::string& id);

    std::vector<std::unique_ptr<FakeModule>> modules;
};

// The "vexa.IRLoader" block model of a chain model.
class FakeModuleModel : public ICustomModuleModel
{
public:
    std::string paramValueString(int index) override { return "loader " + std::to_string(index); }
    int binaryDataSizeOfIndex(int, int) override { return static_cast<int>(bytes.size()); }
    void binaryDataOfIndex(int, void* dst, unsigned size, int) override;
    std::shared_ptr<CVVariant> property(const std::string& name) override;

    std::vector<char> bytes;
    std::map<std::string, std::shared_ptr<CVVariant>> properties;
};

// The effect of every fake custom block (a volume) on two channels.
IFxCommon* fakeCustomEffect();

// What both fake custom blocks share: models, metadata (null until found "on disk"), images.
template <class Interface> class FakeCustomBlock : public CFx, public Interface
{
public:
    explicit FakeCustomBlock(const IFxDescriptor& d) : CFx(d, fakeCustomEffect()) {}

    CVModel& model() override { return modelData; }
    CVModel& panel() override { return panelData; }
    // As the custom-models subsystem does: the cache, else the file, cached once read.
    Json::Value getMetaData() override
    {
        if (cachedMeta.isNull())
            cachedMeta = metaOnDisk;
        return cachedMeta;
    }
    void setMetaData(Json::Value& meta) override
    {
        cachedMeta = meta;
        modelData.set("ampName", std::make_shared<CVVariant>(meta["displayName"].asString()));
    }
    std::string iconOfModelWithId(const std::string& id) override
    {
        auto found = iconsOnDisk.find(id);
        return found != iconsOnDisk.end() ? found->second : "";
    }
    std::string createIconData() override
    {
        ++iconsRendered;
        return "data:image/png;base64,RENDERED";
    }
    std::string getBackgroundImgPath() override { return backgroundPath; }
    std::string backgroundURL() override { return url; }
    void setBackgroundURL(const std::string& u) override { url = u; }

    FixtureModel modelData{{"ampId", "ampName", "gain"}};
    FixtureModel panelData{{"iconImage", "knob"}};
    Json::Value cachedMeta;
    Json::Value metaOnDisk; // what reading meta.json would give
    std::string backgroundPath, url;
    static inline std::map<std::string, std::string> iconsOnDisk; // the folders' icons: id -> data URL
    int iconsRendered = 0;
};

// A custom amplifier with the five switchable modules and an equaliser in its chain.
class FakeVexaAmp : public FakeCustomBlock<IVexaAmpBlock>
{
public:
    explicit FakeVexaAmp(const IFxDescriptor& d);
    cv::vexa::ISigPath& moduleChain() override { return chain; }
    bool hadBlockOriginally(const std::string& id) override { return original.count(id) > 0; }
    std::string mossHarborIconData() override { return "data:image/png;base64,AMP"; }
    ICustomModuleModel* chainModelBlock(const std::string& id) override;

    FakeModuleChain chain;
    std::set<std::string> original;
    std::unique_ptr<FakeModuleModel> irModel;
    // A real block model standing in for irModel when set (not owned).
    ICustomModuleModel* chainBlock = nullptr;
};

class FakeVexaDist : public FakeCustomBlock<IVexaDistBlock>
{
public:
    using FakeCustomBlock::FakeCustomBlock;
    std::string customBackgroundData() override { return "data:image/png;base64,CUT"; }
};
} // namespace vexa::test
