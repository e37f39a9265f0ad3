/*
 * Looks up an amplifier's folder by its identifier through VexaAmpHelper.
 */
#include "custom/AmpModel.h"

std::string AmpModel::folderOfVexaAmp(const std::string& id)
{
    return VexaAmpHelper::folderOfVexaAmp(id);
}
