/*
 * Supplies the pedal's own folder lookup and its background picture, which is drawn from the
 * panel's present properties together with the folder's image file. The other methods forward to
 * free functions.
 */
#include "custom/DistortionModel.h"

#include "custom/Base64.h"
#include "custom/ImageDownload.h"
#include "model/CVModelHelpers.h"

#include <juce_core/juce_core.h>

std::string DistortionModel::folderOfVexaDist(const std::string& id)
{
    return VexaDistortionHelper::folderOfVexaAmp(id);
}

std::string DistortionModel::createCustomBackgroundData()
{
    juce::MemoryOutputStream out(2048);
    VexaDistortionHelper::createMaskedBackgroundData(panel()->serializeToJson(), getBackgroundImgPath(), out);
    return pngDataUrlOf(out);
}

std::vector<std::string> DistortionModel::splitOfString(const std::string& text, char delimiter)
{
    // The leading :: selects the free function; without it this member would call itself
    // endlessly.
    return ::splitOfString(text, delimiter);
}

std::string DistortionModel::base64_encode(const unsigned char* data, unsigned int length)
{
    return ::base64_encode(data, length);
}

size_t DistortionModel::write_data(void* buffer, size_t size, size_t count, FILE* file)
{
    return ::write_data(buffer, size, count, file);
}
