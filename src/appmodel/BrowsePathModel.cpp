/*
 * Rebuilds the browse path from JSON as initialised browse items and hands them out by index. A
 * read empties the collection, lends it a factory for the new items, and adds a default item if
 * none came out.
 */
#include "appmodel/BrowsePathModel.h"

#include "appmodel/BrowseItemModel.h"
#include "model/CVLogWithSrcLocation.h"
#include "model/CVValue.h"
#include "model/PlatformPaths.h"

#include <memory>

BrowsePathModel::~BrowsePathModel() = default;

std::string BrowsePathModel::description()
{
    return "BrowsePathModel";
}

Json::Value BrowsePathModel::serializeToJson() const
{
    if (length() == 0)
    {
        CVLogWithSrcLocation(__FILE__, __LINE__, "BrowsePath: No BrowseItem!!");
        dumpCallStack();
    }
    return CVCollection::serializeToJson();
}

void BrowsePathModel::deserializeJson(const Json::Value& json)
{
    class Factory : public CVCollection::ItemFactory
    {
    public:
        // Runs init before handing the item over, so it has its default properties; the raw
        // pointer passes ownership to the collection.
        CVModel* operator()(const Json::Value&) override
        {
            auto item = std::make_unique<BrowseItemModel>();
            item->init();
            return item.release();
        }
    };

    // Emptied first, so the length check below counts only items from this JSON.
    while (length() > 0)
        removeAt(0);
    Factory factory;
    setItemFactory(&factory);
    CVCollection::deserializeJson(json);
    // The factory lives on this stack frame, so the collection must not keep its pointer.
    setItemFactory(nullptr);
    if (length() == 0)
    {
        CVLogWithSrcLocation(__FILE__, __LINE__, "BrowsePath: No BrowseItem, add default one");
        add(__CVValue__<BrowseItemModel>());
    }
}

CVModel* BrowsePathModel::item(int index) const
{
    const std::shared_ptr<CVVariant> value = at(index);
    return value ? static_cast<CVModel*>(*value) : nullptr;
}
