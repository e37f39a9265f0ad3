#pragma once

#include "custom/CustomModel.h"
#include "custom/DistPanelModel.h"
#include "custom/DistortionModelTraits.h"
#include "custom/VexaDistortionHelper.h"

#include <string>
#include <vector>

// A custom distortion pedal: a chain of pedal stages behind a drawn pedal panel, stored as a
// model folder among the pedal folders. The amplifier's twin (see CustomModel); its controls may
// drive several blocks at once and "data.json" also records the panel style.
class DistortionModel : public CustomModel<DistortionModelTraits>
{
public:
    virtual std::string folderOfVexaDist(const std::string& id);

    // The folder's background picture cut to the panel style's face, as a PNG data URL;
    // "data:image/png;base64," without a background or a usable style.
    std::string customBackgroundData() { return createCustomBackgroundData(); }
    std::string createCustomBackgroundData();

    static std::vector<std::string> splitOfString(const std::string& text, char delimiter);
    static std::string base64_encode(const unsigned char* data, unsigned int length);
    static size_t write_data(void* buffer, size_t size, size_t count, FILE* file);

protected:
    std::string folderOfModel(const std::string& id) override { return folderOfVexaDist(id); }
};
