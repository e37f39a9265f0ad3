/*
 * Keeps an ordered list of shared values and tells observers of changes made through its methods;
 * edits through toArray fire nothing. A change that takes a position checks it with isPosition
 * first, and items is altered before trigger runs, so a callback already sees the new list.
 * deserializeJson builds models with the borrowed item factory and passes them to add.
 */
#include "model/CVCollection.h"

#include "model/CVLogWithSrcLocation.h"
#include "model/CVValue.h"

CVPropertyMap CVCollection::defaults()
{
    return {};
}

CVCollection::~CVCollection()
{
    items.clear();
}

std::string CVCollection::description()
{
    return "CVCollection";
}

void CVCollection::init()
{
    CVModel::init();
}

// end is exclusive: add passes length() + 1, so in a list of 3 items position 3 is accepted and
// appends.
bool CVCollection::isPosition(int index, int end, const char* operation) const
{
    if (index >= 0 && index < end)
        return true;
    CVLogWithSrcLocation(__FILE__, __LINE__, "[ERROR] CVCollection::%s: position %d outside 0..%d", operation,
                         index, end - 1);
    return false;
}

std::shared_ptr<CVVariant> CVCollection::at(int index) const
{
    return isPosition(index, length(), "at") ? items[static_cast<size_t>(index)] : CVValueNull;
}

// Compares pointers, not contents: two separate values holding the same number are different
// items.
int CVCollection::indexOf(std::shared_ptr<CVVariant> item) const
{
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i] == item)
            return static_cast<int>(i);
    return -1;
}

void CVCollection::add(std::shared_ptr<CVVariant> item)
{
    add(std::move(item), length());
}

void CVCollection::add(std::shared_ptr<CVVariant> item, int index)
{
    // An item already present is dropped without a log or an event, whatever the index.
    if (indexOf(item) >= 0 || !isPosition(index, length() + 1, "add"))
        return;
    items.insert(items.begin() + index, item);
    trigger("add", {{"item", item}, {"index", __CVValue__(index)}});
}

void CVCollection::removeAt(int index)
{
    if (!isPosition(index, length(), "removeAt"))
        return;
    // Held until the observers have seen it.
    const std::shared_ptr<CVVariant> removed = items[static_cast<size_t>(index)];
    items.erase(items.begin() + index);
    trigger("remove", {{"item", removed}, {"index", __CVValue__(index)}});
}

void CVCollection::remove(std::shared_ptr<CVVariant> item)
{
    const int index = indexOf(item);
    if (index >= 0)
        removeAt(index);
}

void CVCollection::exchange(int index1, int index2)
{
    if (!isPosition(index1, length(), "exchange") || !isPosition(index2, length(), "exchange"))
        return;
    std::swap(items[static_cast<size_t>(index1)], items[static_cast<size_t>(index2)]);
    trigger("exchange", {{"index1", __CVValue__(index1)}, {"index2", __CVValue__(index2)}});
}

void CVCollection::reset(const std::vector<std::shared_ptr<CVVariant>>& newItems)
{
    // Taken over as given, without add's duplicate check, and announced by one event that carries
    // no items.
    items = newItems;
    trigger("reset", {});
}

Json::Value CVCollection::serializeToJson() const
{
    Json::Value array(Json::arrayValue);
    for (const auto& item : items)
    {
        Json::Value element;
        // Null items and those toJson refuses are left out, so the array can be shorter than the
        // list.
        if (item && item->toJson(element))
            array.append(element);
    }
    Json::Value json(Json::objectValue);
    json["items"] = array;
    return json;
}

// Appends to the items already there; the list is not emptied first.
void CVCollection::deserializeJson(const Json::Value& json)
{
    if (!json.isObject() || itemFactory == nullptr)
        return;
    const Json::Value& elements = json["items"];
    if (!elements.isArray())
        return;
    for (Json::ArrayIndex i = 0; i < elements.size(); ++i)
    {
        // Owned here until added, so a read that throws frees it.
        std::unique_ptr<CVModel> model((*itemFactory)(elements[i]));
        if (!model)
            continue;
        // Read before add, so observers of the "add" event get a filled model.
        model->deserializeJson(elements[i]);
        add(__CVValue__(model.release()));
    }
}
