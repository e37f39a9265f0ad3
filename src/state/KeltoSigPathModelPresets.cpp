/*
 * Loads, steps through, saves and deletes presets while keeping the store's current location in
 * line with the sound. Loads by index, favourite or quick-snap slot get a path from the store,
 * hand it to loadPreset(path) and move the location after success. Stepping works out a neighbour
 * and uses the same route. Saving asks the store for a path and lets the facade write it. The
 * store's lock is held from lookup to location change; it is recursive, so these methods can call
 * each other while holding it.
 */
#include "state/KeltoSigPathModel.h"

#include "model/CVLogWithSrcLocation.h"

namespace
{
constexpr int kNotLoaded = -102;
constexpr int kNotWritten = -3;
} // namespace

int KeltoSigPathModel::loadPreset(const std::string& path)
{
    // Covers a lookup that found nothing as well as a failed load, so callers can pass on a store
    // path unchecked. The location is not touched here; that is left to the callers.
    if (path.empty() || m_keltoSigPath == nullptr || !m_keltoSigPath->loadPreset(path))
        return kNotLoaded;
    trigger("loadPresetDone", {});
    return 1;
}

int KeltoSigPathModel::loadPreset(int bank, int preset)
{
    Hold hold(m_presetManager.lock);
    const int result = loadPreset(m_presetManager.getPresetFullPath(bank, preset));
    if (result > 0)
        m_presetManager.setCurrentPresetLocation(bank, preset);
    return result;
}

int KeltoSigPathModel::loadPreset(int favourite)
{
    Hold hold(m_presetManager.lock);
    const int result = loadPreset(m_presetManager.getPresetFullPath(favourite));
    if (result > 0)
        m_presetManager.setCurrentPresetLocation(favourite);
    return result;
}

int KeltoSigPathModel::loadPresetByQuicksnapId(int slot)
{
    Hold hold(m_presetManager.lock);
    const int result = loadPreset(m_presetManager.getQuickSnapPresetFullPath(slot));
    if (result > 0)
        m_presetManager.setCurrentPresetLocationByQuickSnapId(slot);
    return result;
}

int KeltoSigPathModel::loadNextPreset()
{
    Hold hold(m_presetManager.lock);
    const int bank = m_presetManager.getCurrentBankIndex();
    const int preset = m_presetManager.getCurrentPresetIndex();
    if (bank < 0 || preset < 0)
        return kNotLoaded;
    // Wraps at the end: in a bank of 5, preset 4 gives 5 < 5, which is false, so preset 0 is
    // loaded.
    return loadPreset(bank, preset + 1 < m_presetManager.getBankSize(bank) ? preset + 1 : 0);
}

int KeltoSigPathModel::loadPrevPreset()
{
    Hold hold(m_presetManager.lock);
    const int bank = m_presetManager.getCurrentBankIndex();
    const int preset = m_presetManager.getCurrentPresetIndex();
    if (bank < 0 || preset < 0)
        return kNotLoaded;
    // Wraps at the start: in a bank of 5, preset 0 goes to 4.
    return loadPreset(bank, preset > 0 ? preset - 1 : m_presetManager.getBankSize(bank) - 1);
}

int KeltoSigPathModel::loadFirstNonEmptyBank(int step)
{
    Hold hold(m_presetManager.lock);
    const int count = m_presetManager.getBankCount();
    int bank = m_presetManager.getCurrentBankIndex();
    // With no usable current bank the search starts just outside the range, so the first bank
    // tried is 0 going forwards and count - 1 going backwards.
    if (bank < 0 || bank >= count)
        bank = step > 0 ? -1 : count;
    // One pass over the banks, ending on the current one.
    for (int tried = 0; tried < count; ++tried)
    {
        // In C++ the remainder of a negative number is negative, so count is added before the
        // second remainder. With 4 banks, stepping back from 0 gives -1, then 3.
        bank = ((bank + step) % count + count) % count;
        // The first bank with presets decides the result; if its preset 0 fails to load, no
        // further bank is tried.
        if (!m_presetManager.isBankEmpty(bank))
            return loadPreset(bank, 0);
    }
    return kNotLoaded;
}

int KeltoSigPathModel::loadNextBankPreset()
{
    return loadFirstNonEmptyBank(1);
}

int KeltoSigPathModel::loadPrevBankPreset()
{
    return loadFirstNonEmptyBank(-1);
}

int KeltoSigPathModel::writeCurrentTo(const std::string& path, const char* operation)
{
    // The name written to the file is that of the store's current preset, so the location must
    // already be right. Both callers hold the lock.
    if (m_keltoSigPath != nullptr &&
        m_keltoSigPath->SerializeToXmlPresetFile(path, m_presetManager.getCurrentPresetName(),
                                                 getCurrentPresetVersion()))
        return 1;
    CVLogWithSrcLocation(__FILE__, __LINE__, "[ERROR] KeltoSigPathModel::%s: cannot write %s", operation,
                         path.c_str());
    return kNotWritten;
}

int KeltoSigPathModel::savePreset()
{
    Hold hold(m_presetManager.lock);
    const std::string path = m_presetManager.savePreset();
    return path.empty() ? -2 : writeCurrentTo(path, "savePreset");
}

int KeltoSigPathModel::saveAsPreset(int bank, std::string name)
{
    Hold hold(m_presetManager.lock);
    // Taken before the store adds the entry, so that a failed write can put the old location back.
    const int oldBank = m_presetManager.getCurrentBankIndex();
    const int oldPreset = m_presetManager.getCurrentPresetIndex();
    const std::string oldUuid = m_presetManager.getCurrentPresetUuidInternal();
    std::string path;
    const int added = m_presetManager.saveAsPreset(bank, std::move(name), path);
    if (added <= 0)
        return added;
    // On failure the entry is removed as the last one in its bank: if the bank now holds 6
    // presets, index 5 goes.
    if (writeCurrentTo(path, "saveAsPreset") == 1)
        return 1;
    // The entry without its file would name a preset that does not exist.
    m_presetManager.deletePreset(bank, m_presetManager.getBankSize(bank) - 1);
    if (oldUuid.empty() || m_presetManager.setCurrentPresetLocation(oldUuid) != 1)
        m_presetManager.setCurrentPresetLocation(oldBank, oldPreset);
    return kNotWritten;
}

bool KeltoSigPathModel::deletePreset(int bank, int preset)
{
    Hold hold(m_presetManager.lock);
    // Must be worked out before the deletion, after which the same indices may name another
    // preset.
    const bool wasCurrent =
        bank == m_presetManager.getCurrentBankIndex() && preset == m_presetManager.getCurrentPresetIndex();
    if (!m_presetManager.deletePreset(bank, preset))
        return false;
    if (!wasCurrent)
        return true;
    // Deleting the current preset leaves its sound without an entry, so preset 0 of the same bank
    // takes over, or of bank 0 if this one is now empty. The result is then that of this load.
    return loadAt(m_presetManager.isBankEmpty(bank) ? 0 : bank, 0);
}

bool KeltoSigPathModel::deleteBank(int bank)
{
    Hold hold(m_presetManager.lock);
    const bool wasCurrent = bank == m_presetManager.getCurrentBankIndex();
    if (!m_presetManager.deleteBank(bank))
        return false;
    return !wasCurrent || loadAt(0, 0);
}

// Makes (bank, preset) current and loads it; true when there is no file to load.
bool KeltoSigPathModel::loadAt(int bank, int preset)
{
    // Here the location moves before the load and stays moved if it fails, because after a
    // deletion the old location no longer names the same preset.
    m_presetManager.setCurrentPresetLocation(bank, preset);
    const std::string path = m_presetManager.getPresetFullPath(bank, preset);
    return path.empty() || loadPreset(path) > 0;
}

bool KeltoSigPathModel::resetFactoryBank()
{
    Hold hold(m_presetManager.lock);
    const char* folders[] = {"factory", "factory1", "factory2"};
    bool loaded = true;
    for (int bank = 0; bank < 3; ++bank)
    {
        if (!m_presetManager.replaceWithShippedFolder(folders[bank]))
        {
            loaded = false;
            continue;
        }
        m_presetManager.removeBankItemsFromFavorite(bank);
        // Only the current bank's preset can be the one playing, so the other banks need no load.
        if (bank != m_presetManager.getCurrentBankIndex())
            continue;
        const std::string path =
            m_presetManager.getPresetFullPath(bank, m_presetManager.getCurrentPresetIndex());
        loaded = path.empty() || loadPreset(path) > 0;
    }
    if (!loaded)
        return false;
    m_presetManager.reloadDataFromFileSystem();
    return true;
}
