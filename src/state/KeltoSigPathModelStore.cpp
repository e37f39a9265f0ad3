/*
 * Forwards each call on favourites, banks, presets and quick snaps to m_presetManager and hands
 * back its result unchanged. No index or name is checked here, so range rules and failure values
 * are the manager's. None of these methods touches m_keltoSigPath: reordering or renaming stored
 * presets goes through the manager alone.
 */
#include "state/KeltoSigPathModel.h"

#include <utility>

// The store locks each of these itself.

Json::Value KeltoSigPathModel::getFavoritesList()
{
    return m_presetManager.getFavoritesJson();
}

Json::Value KeltoSigPathModel::getBanksList()
{
    return m_presetManager.getBanksJson();
}

Json::Value KeltoSigPathModel::getPresetsList(int bank)
{
    return m_presetManager.getPresetsList(bank);
}

// A favourite resolves to a bank and a preset through two separate calls, each with its own lock.
// A change to the favourites between this call and getPresetIdFromFavorite can therefore give a
// pair that does not belong together.
int KeltoSigPathModel::getBankIdFromFavorite(int favourite)
{
    return m_presetManager.getBankIdFromFavorite(favourite);
}

int KeltoSigPathModel::getPresetIdFromFavorite(int favourite)
{
    return m_presetManager.getPresetIdFromFavorite(favourite);
}

bool KeltoSigPathModel::addToFavorite(int bank, int preset)
{
    return m_presetManager.addToFavorite(bank, preset);
}

bool KeltoSigPathModel::removeFromFavorite(int favourite)
{
    return m_presetManager.removeFromFavorite(favourite);
}

// The argument count picks the overload: one int is a favourite, two are a bank and a preset.
bool KeltoSigPathModel::removeFromFavorite(int bank, int preset)
{
    return m_presetManager.removeFromFavorite(bank, preset);
}

bool KeltoSigPathModel::exchangeFavoriteOrder(int a, int b)
{
    return m_presetManager.exchangeFavoriteOrder(a, b);
}

bool KeltoSigPathModel::moveFavoriteOrder(int from, int to)
{
    return m_presetManager.moveFavoriteOrder(from, to);
}

int KeltoSigPathModel::newBank(std::string name)
{
    // The name arrives by value and is moved on, so a caller passing a temporary pays for no extra
    // copy; it must not be read after this.
    return m_presetManager.newBank(std::move(name));
}

int KeltoSigPathModel::renameBank(int bank, std::string name)
{
    return m_presetManager.renameBank(bank, std::move(name));
}

bool KeltoSigPathModel::exchangeBankOrder(int a, int b)
{
    return m_presetManager.exchangeBankOrder(a, b);
}

bool KeltoSigPathModel::moveBankOrder(int from, int to)
{
    return m_presetManager.moveBankOrder(from, to);
}

bool KeltoSigPathModel::reloadDataFromFileSystem()
{
    return m_presetManager.reloadDataFromFileSystem();
}

std::string KeltoSigPathModel::getPresetFullPath(int bank, int preset)
{
    return m_presetManager.getPresetFullPath(bank, preset);
}

int KeltoSigPathModel::renamePreset(int bank, int preset, std::string name)
{
    return m_presetManager.renamePreset(bank, preset, std::move(name));
}

// With a single int before the name, that int is a favourite and not a preset of some current
// bank.
int KeltoSigPathModel::renamePreset(int favourite, std::string name)
{
    return m_presetManager.renamePreset(favourite, std::move(name));
}

bool KeltoSigPathModel::exchangePresetOrder(int bank, int a, int b)
{
    return m_presetManager.exchangePresetOrder(bank, a, b);
}

bool KeltoSigPathModel::movePresetOrder(int bank, int from, int to)
{
    return m_presetManager.movePresetOrder(bank, from, to);
}

// Only the target bank is given; where the copy lands in it is left to the manager.
int KeltoSigPathModel::copyPreset(int bank, int preset, int toBank)
{
    return m_presetManager.copyPreset(bank, preset, toBank);
}

std::string KeltoSigPathModel::getCurrentPresetName()
{
    return m_presetManager.getCurrentPresetName();
}

std::string KeltoSigPathModel::getCurrentBankName()
{
    return m_presetManager.getCurrentBankName();
}

void KeltoSigPathModel::setPresetTimeStamp()
{
    // Neither this nor validatePresetTimeStamp takes a preset, so which one they concern depends
    // on the manager's state.
    m_presetManager.setPresetTimeStamp();
}

bool KeltoSigPathModel::validatePresetTimeStamp()
{
    return m_presetManager.validatePresetTimeStamp();
}

bool KeltoSigPathModel::setQuickSnap(int bank, int preset, int slot)
{
    return m_presetManager.setQuickSnap(bank, preset, slot);
}

bool KeltoSigPathModel::cleanQuickSnap(int slot)
{
    return m_presetManager.cleanQuickSnap(slot);
}

bool KeltoSigPathModel::isQuickSnapValid(int slot)
{
    return m_presetManager.isQuickSnapValid(slot);
}

std::string KeltoSigPathModel::getQuickSnapPresetName(int slot)
{
    return m_presetManager.getQuickSnapPresetName(slot);
}

std::string KeltoSigPathModel::getQuickSnapBankName(int slot)
{
    return m_presetManager.getQuickSnapBankName(slot);
}
