#pragma once

#include "engine/block/IFxDescriptorProvider.h"

#include <json/json.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

class IFxCategory;

// Indexes descriptors by identifier and sorts them into the categories of the gear
// configuration. Filled on the message thread at start, read only afterwards (no lock).
//
// Ownership: every descriptor added is kept, once, until the process ends (blocks in the
// process-wide pool point at their descriptors, so a descriptor must outlive any manager).
// The manager that made the two maps owns the categories and its child managers; when it goes,
// the descriptors it managed forget it.
class FxDescriptorManager : public IFxDescriptorProvider
{
public:
    using CategoryMap = std::map<std::string, IFxCategory*>;
    using DescriptorMap = std::map<std::string, IFxDescriptor*>;

    FxDescriptorManager();
    // Shares two maps owned by someone else.
    FxDescriptorManager(CategoryMap* sharedCategories, DescriptorMap* sharedDescriptors);
    ~FxDescriptorManager() override;

    FxDescriptorManager(const FxDescriptorManager&) = delete;
    FxDescriptorManager& operator=(const FxDescriptorManager&) = delete;

    // Takes a descriptor made with new; a later one of the same identifier replaces it in the
    // index.
    void AddDescriptor(IFxDescriptor* d);
    // Takes it out of its category and the index; deletes nothing.
    void RemoveDescriptor(IFxDescriptor* d);
    IFxCategory* getFullAccessCategoryOf(const IFxDescriptor* d);
    IFxCategory* getCategoryOf(const IFxDescriptor* d);
    IFxCategory* getCategoryByName(const std::string& name);
    IFxDescriptor* getFxProvider(const std::string& id) override;
    // False when the text is not a JSON object. Entries without a "Category" are logged and
    // skipped.
    bool LoadJsonString(const char* text);
    void extendDescriptor(const char* text);

    const CategoryMap& categoryMap() const noexcept { return *categories; }
    const DescriptorMap& descriptorMap() const noexcept { return *descriptors; }

private:
    void sortIntoCategory(const std::string& member, const Json::Value& entry);
    static void keepForProcessLife(IFxDescriptor* d);

    std::unique_ptr<CategoryMap> ownedCategories;
    std::unique_ptr<DescriptorMap> ownedDescriptors;
    CategoryMap* categories;
    DescriptorMap* descriptors;
    std::unique_ptr<Json::Value> config;
    std::vector<std::unique_ptr<FxDescriptorManager>> extensions;
};
