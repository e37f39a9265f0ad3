/*
 * Keeps an index of descriptors by UTF-8 identifier and sorts them into named categories according
 * to a JSON gear configuration. Descriptors must be added before LoadJsonString runs, because
 * sortIntoCategory passes over an entry whose descriptor is not indexed yet. extendDescriptor
 * layers a further configuration on top as a child manager, which writes into the same two maps
 * but keeps its own JSON. Category lookups by descriptor therefore ask the children first and then
 * this manager's own JSON.
 */
#include "engine/block/FxDescriptorManager.h"

#include "engine/block/FxCategory.h"
#include "engine/block/FxDescriptor.h"
#include "engine/services/GearConfigFile.h"
#include "model/CVLogWithSrcLocation.h"
#include "model/JsonInput.h"
#include "model/Utf8Conversion.h"

#include <mutex>
#include <set>

// The raw pointers are what the methods use; they can be taken from the owning ones here because
// the owning members are declared first and so are initialised first.
FxDescriptorManager::FxDescriptorManager()
    : ownedCategories(std::make_unique<CategoryMap>()), ownedDescriptors(std::make_unique<DescriptorMap>()),
      categories(ownedCategories.get()), descriptors(ownedDescriptors.get())
{
}

// The owning pointers stay null, which is how the destructor knows to leave shared maps alone.
FxDescriptorManager::FxDescriptorManager(CategoryMap* sharedCategories, DescriptorMap* sharedDescriptors)
    : categories(sharedCategories), descriptors(sharedDescriptors)
{
}

FxDescriptorManager::~FxDescriptorManager()
{
    // Children go while the maps they point into still exist.
    extensions.clear();
    // The descriptors live on after this manager, so their back pointer is cleared; one that
    // meanwhile points to another manager keeps it.
    if (ownedDescriptors)
        for (auto& [id, d] : *ownedDescriptors)
            if (auto* fd = dynamic_cast<FxDescriptor*>(d); fd != nullptr && fd->getManager() == this)
                fd->setManager(nullptr);
    if (ownedCategories)
        for (auto& [name, category] : *ownedCategories)
            delete category;
}

void FxDescriptorManager::keepForProcessLife(IFxDescriptor* d)
{
    static std::mutex mutex;
    static std::set<IFxDescriptor*> seen;
    static std::vector<std::unique_ptr<IFxDescriptor>> kept;
    std::lock_guard<std::mutex> guard(mutex);
    // The set guards against a second unique_ptr for the same address, which would delete the
    // descriptor twice at exit.
    if (seen.insert(d).second)
        kept.emplace_back(d);
}

void FxDescriptorManager::AddDescriptor(IFxDescriptor* d)
{
    if (d == nullptr)
        return;
    keepForProcessLife(d);
    (*descriptors)[wstrToUtf8(d->name())] = d;
}

void FxDescriptorManager::RemoveDescriptor(IFxDescriptor* d)
{
    if (d == nullptr)
        return;
    if (IFxCategory* c = getFullAccessCategoryOf(d))
        c->RemoveDescriptor(d);
    descriptors->erase(wstrToUtf8(d->name()));
}

IFxCategory* FxDescriptorManager::getFullAccessCategoryOf(const IFxDescriptor* d)
{
    if (d == nullptr)
        return nullptr;
    // The first child that finds a category wins, so an extension can override what this manager's
    // own configuration says.
    for (auto& child : extensions)
        if (IFxCategory* c = child->getFullAccessCategoryOf(d))
            return c;
    if (!config)
        return nullptr;
    const Json::Value& category =
        JsonInput::member(JsonInput::member(*config, wstrToUtf8(d->name())), "Category");
    return category.isString() ? getCategoryByName(category.asString()) : nullptr;
}

IFxCategory* FxDescriptorManager::getCategoryOf(const IFxDescriptor* d)
{
    return getFullAccessCategoryOf(d);
}

IFxCategory* FxDescriptorManager::getCategoryByName(const std::string& name)
{
    // Uses find, not the index operator, so that asking for an unknown name adds no null entry to
    // the map.
    auto found = categories->find(name);
    return found != categories->end() ? found->second : nullptr;
}

IFxDescriptor* FxDescriptorManager::getFxProvider(const std::string& id)
{
    auto found = descriptors->find(id);
    return found != descriptors->end() ? found->second : nullptr;
}

bool FxDescriptorManager::LoadJsonString(const char* text)
{
    // The previous configuration is dropped even when the new text fails; categories filled by an
    // earlier load stay as they are.
    config = std::make_unique<Json::Value>();
    if (text == nullptr || !GearConfigFile::parse(text, *config))
        return false;
    // JsonCpp keeps members sorted by name, so descriptors reach their categories in name order,
    // not in the order of the text.
    for (const std::string& member : config->getMemberNames())
        sortIntoCategory(member, (*config)[member]);
    return true;
}

void FxDescriptorManager::sortIntoCategory(const std::string& member, const Json::Value& entry)
{
    const std::string base = FxDescriptor::baseIdentifier(member);
    IFxDescriptor* d = getFxProvider(base);
    if (d == nullptr)
        return;
    const Json::Value& field = JsonInput::member(entry, "Category");
    // A "Category" that is not a string counts as empty and is skipped with the same log line.
    const std::string category = field.isString() ? field.asString() : std::string();
    if (category.empty())
    {
        CVLogWithSrcLocation(__FILE__, __LINE__,
                             "[ERROR] gear configuration entry %s has no Category, skipped", member.c_str());
        return;
    }
    // The reference to the map slot lets a new category be stored without a second lookup. One
    // made by a child lands in the shared map, so the manager that owns the map deletes it.
    IFxCategory*& slot = (*categories)[category];
    if (slot == nullptr)
    {
        auto* made = new FxCategory(utf8toWStr(category));
        made->setLabelDisplayMode(category == "Amp" ? 1 : 0);
        slot = made;
    }
    slot->AddDescriptor(d);
}

void FxDescriptorManager::extendDescriptor(const char* text)
{
    auto child = std::make_unique<FxDescriptorManager>(categories, descriptors);
    child->LoadJsonString(text);
    extensions.push_back(std::move(child));
}
