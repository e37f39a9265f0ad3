#pragma once

#include "custom/AmpModelTraits.h"
#include "custom/CustomModel.h"
#include "custom/PanelModel.h"
#include "custom/VexaAmpHelper.h"

// A custom amplifier: a chain of configurable amplifier stages behind a drawn front panel,
// stored as a model folder among the amplifier folders (see CustomModel for the operations).
class AmpModel : public CustomModel<AmpModelTraits>
{
public:
    virtual std::string folderOfVexaAmp(const std::string& id);

protected:
    std::string folderOfModel(const std::string& id) override { return folderOfVexaAmp(id); }
};
