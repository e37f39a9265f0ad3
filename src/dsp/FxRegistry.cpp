/*
 * Builds the table from effect identifier to factory once, on the first lookup, and answers later
 * lookups from it. Registrars queued by addFamilyRegistrar() run after the core's own rows, so
 * they have to be queued before that first lookup, which seals the list.
 */
#include "dsp/FxRegistry.h"

#include <cwchar>
#include <mutex>

namespace DSPLib
{
namespace
{
struct Registry
{
    std::once_flag filled;
    bool sealed = false; // set once the table is filled; registrars can no longer change
    std::vector<FamilyRegistrar> families;
    FactoryMap factories;
    std::mutex installLock;
};

Registry& registry()
{
    static Registry instance;
    return instance;
}

const FactoryMap& filledMap()
{
    // The map is read without the lock: call_once lets no caller past before the fill is complete.
    initFactories();
    return registry().factories;
}
} // namespace

bool addFamilyRegistrar(FamilyRegistrar registrar)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.installLock);
    if (r.sealed || registrar == nullptr)
        return false;
    r.families.push_back(registrar);
    return true;
}

void initFactories()
{
    Registry& r = registry();
    std::call_once(r.filled,
                   [&r]
                   {
                       // Held during the whole fill, so a concurrent registrar is either queued in
                       // time or refused. A family must not call addFamilyRegistrar() or a lookup
                       // from here; it would wait for itself.
                       std::lock_guard<std::mutex> guard(r.installLock);
                       r.sealed = true;
                       // registerFx() emplaces, so for a duplicate identifier the row entered
                       // first stays.
                       registerDspCoreFx(r.factories);
                       for (FamilyRegistrar family : r.families)
                           family(r.factories);
                   });
}

std::vector<std::string> GetFxIds()
{
    std::vector<std::string> ids;
    for (const auto& entry : filledMap())
        ids.push_back(entry.first);
    return ids;
}

IFxCommon* CreateFx(const std::string& id)
{
    const FactoryMap& map = filledMap();
    const auto it = map.find(id);
    return it == map.end() ? nullptr : it->second->CreateFx();
}

int SizeOfFx(const std::string& id)
{
    const FactoryMap& map = filledMap();
    const auto it = map.find(id);
    return it == map.end() ? 0 : it->second->size();
}
} // namespace DSPLib

void GetDspLibInfo(DspLibInfo& info)
{
    info.version = 2;
    std::swprintf(info.date, 1024, L"%s", "Feb  1 2016");
    std::swprintf(info.time, 1024, L"%s", "14:21:40");
    std::swprintf(info.revision, 1024, L"%s", "841");
}
