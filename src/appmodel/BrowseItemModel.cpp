/*
 * Gives a browse step its starting values and JSON form: a new item is a "FACTORY" step called
 * "root" that names no amplifier.
 */
#include "appmodel/BrowseItemModel.h"

#include "model/CVValue.h"

BrowseItemModel::~BrowseItemModel() = default;

CVPropertyMap BrowseItemModel::defaults()
{
    return {{"name", __CVValue__(std::string("root"))},
            {"type", __CVValue__(std::string("FACTORY"))},
            {"ampId", __CVValue__(std::string())}};
}

std::string BrowseItemModel::description()
{
    return "BrowseItemModel";
}

Json::Value BrowseItemModel::serializeToJson() const
{
    return serializeJsonProperties({"name", "type", "ampId"});
}
