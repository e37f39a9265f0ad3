#pragma once

#include "dsp/IFxCommon.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace DSPLib
{
class IFxFactory
{
public:
    virtual IFxCommon* CreateFx() = 0; // caller owns the result
    virtual ~IFxFactory() = default;
    virtual int size() = 0;
};

template <class T> class FxFactory final : public IFxFactory
{
public:
    IFxCommon* CreateFx() override { return new T(); }
    int size() override { return static_cast<int>(sizeof(T)); }
};

// Identifier to factory, ordered by byte-wise comparison.
using FactoryMap = std::map<std::string, std::unique_ptr<IFxFactory>>;

// One effect library's contribution to the table.
using FamilyRegistrar = void (*)(FactoryMap&);

template <class T> void registerFx(FactoryMap& map, const char* id)
{
    map.emplace(id, std::make_unique<FxFactory<T>>());
}

// Adds the registrar of an effect library above the DSP core. Only before the first registry
// lookup (vexa::installEffectFamilies does it at start-up); afterwards the table is sealed and
// the call returns false.
bool addFamilyRegistrar(FamilyRegistrar registrar);

void initFactories();
std::vector<std::string> GetFxIds();
IFxCommon* CreateFx(const std::string& id);
int SizeOfFx(const std::string& id);

// The rows of the classes that the DSP core holds itself.
void registerDspCoreFx(FactoryMap& map);
} // namespace DSPLib

struct DspLibInfo
{
    int32_t version;
    wchar_t date[1024];
    wchar_t time[1024];
    wchar_t revision[1024];
};

void GetDspLibInfo(DspLibInfo& info);
