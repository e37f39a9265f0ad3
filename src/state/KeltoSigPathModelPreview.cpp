/*
 * Swaps a preset in for trial and puts the earlier path back on request. startPreview serializes
 * the current path to a temporary file before loading the preset, and stopPreview reloads that
 * file and then deletes it. m_previewBackupPath links the two calls and is empty when there is
 * nothing to restore.
 */
#include "state/KeltoSigPathModel.h"

#include "model/CVLogWithSrcLocation.h"
#include "model/ProductHelper.h"

void KeltoSigPathModel::startPreview(const std::string& path)
{
    // A second preview forgets the first backup, so stopping returns to the first preview; its
    // file would only be left behind.
    if (!m_previewBackupPath.empty())
        ProductHelper::removeItemAtPath(m_previewBackupPath);
    m_previewBackupPath.clear();
    if (m_keltoSigPath == nullptr)
        return;
    const std::string temp = ProductHelper::systemTempPath();
    const std::string backup =
        temp.empty() ? "" : ProductHelper::pathConcat(temp, ProductHelper::getUUID() + ".tmp");
    if (!backup.empty() && m_keltoSigPath->SerializeToXmlPresetFile(backup, "tmp", getCurrentPresetVersion()))
        m_previewBackupPath = backup;
    else
        CVLogWithSrcLocation(
            __FILE__, __LINE__,
            "[ERROR] startPreview: the path could not be kept; stopping will not restore it");
    m_keltoSigPath->loadPreset(path);
}

void KeltoSigPathModel::stopPreview()
{
    if (m_previewBackupPath.empty())
        return;
    if (m_keltoSigPath != nullptr)
        m_keltoSigPath->loadPreset(m_previewBackupPath);
    // Deleted only after the load, which still reads it.
    ProductHelper::removeItemAtPath(m_previewBackupPath);
    m_previewBackupPath.clear();
}
