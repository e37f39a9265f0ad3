/*
 * Holds a list file's JSON objects in memory and keeps the two in step. Loading passes each object
 * to placeLoaded(); add(), exchange(), moveto() and remove() alter the items and end in commit(),
 * which renumbers them, writes the whole list and reloads it if the write fails. Subclasses edit
 * through setMember() and must call commit() themselves. After a failed commit() the items have
 * been rebuilt, so earlier indexes and references from at() no longer hold.
 */
#include "state/KeltoBasicPresetList.h"

#include "model/CVLogWithSrcLocation.h"
#include "model/JsonInput.h"
#include "model/ProductHelper.h"
#include "state/ListFileStamp.h"

namespace
{
// Static, so that at() can return a reference that stays valid for an index outside the list.
const Json::Value& nullValue()
{
    static const Json::Value null;
    return null;
}
} // namespace

KeltoBasicPresetList::KeltoBasicPresetList()
{
    items.ownsItems = true;
}

KeltoBasicPresetList::~KeltoBasicPresetList()
{
    clearItems();
}

// The list file name may itself contain a folder, as the preset lists' names do.
std::string KeltoBasicPresetList::listFilePath() const
{
    return ProductHelper::pathConcat(ProductHelper::pathConcat(ProductHelper::docPath(), "Presets"),
                                     listFileName);
}

const Json::Value& KeltoBasicPresetList::at(int i) const
{
    const Json::Value* item = items.itemAt(i);
    return item != nullptr ? *item : nullValue();
}

std::string KeltoBasicPresetList::stringAt(int i, const char* name) const
{
    const Json::Value& value = JsonInput::member(at(i), name);
    return value.isString() ? value.asString() : std::string();
}

// A missing member or one of another type reads as false; numbers and texts are not converted.
bool KeltoBasicPresetList::boolAt(int i, const char* name) const
{
    const Json::Value& value = JsonInput::member(at(i), name);
    return value.isBool() && value.asBool();
}

// Changes memory only and ignores an index outside the list.
void KeltoBasicPresetList::setMember(int i, const char* name, const Json::Value& value)
{
    if (Json::Value* item = items.itemAt(i))
        (*item)[name] = value;
}

void KeltoBasicPresetList::renumberFrom(int from)
{
    for (int i = std::max(from, 0); i < size(); ++i)
        setMember(i, "display_order", i);
}

void KeltoBasicPresetList::clearItems()
{
    while (size() > 0)
        items.Remove(0);
}

bool KeltoBasicPresetList::commit()
{
    // Positions an earlier file could not give (kept last on loading) are put right here.
    renumberFrom(0);
    if (updateListToFileSystem())
        return true;
    CVLogWithSrcLocation(__FILE__, __LINE__, "[ERROR] %s not written, reloaded", listFileName.c_str());
    // A reload that writes (the quick snaps make their slots) must not reload again.
    if (!reloading)
    {
        reloading = true;
        reloadFromFileSystem();
        reloading = false;
    }
    // False even when the reload worked, because the requested change is lost.
    return false;
}

// Stores a copy, so the caller keeps its item, which is not given the display_order. The size
// before the insertion is the new item's index.
int KeltoBasicPresetList::add(Json::Value* item)
{
    if (item == nullptr || !item->isObject())
        return -1;
    auto* copy = new Json::Value(*item);
    (*copy)["display_order"] = size();
    items.Insert(size(), copy);
    return commit() ? 1 : -1;
}

bool KeltoBasicPresetList::exchange(int a, int b)
{
    if (!validIndex(a) || !validIndex(b))
        return false;
    // Each item is numbered before the swap with the index it is about to take.
    setMember(a, "display_order", b);
    setMember(b, "display_order", a);
    items.Exchange(a, b);
    return commit();
}

// Moves the item by swapping neighbours, so the items it passes shift by one and keep their order.
// Only one of the loops runs: in A B C D, moving 3 to 1 gives A B D C and then A D B C. The file
// is written once, at the end.
bool KeltoBasicPresetList::moveto(int from, int to)
{
    if (!validIndex(from) || !validIndex(to) || from == to)
        return false;
    for (int i = from; i > to; --i)
    {
        setMember(i - 1, "display_order", i);
        setMember(i, "display_order", i - 1);
        items.Exchange(i - 1, i);
    }
    for (int i = from; i < to; ++i)
    {
        setMember(i, "display_order", i + 1);
        setMember(i + 1, "display_order", i);
        items.Exchange(i, i + 1);
    }
    return commit();
}

bool KeltoBasicPresetList::remove(int index)
{
    if (!validIndex(index))
        return false;
    items.Remove(index);
    // The items behind the gap have moved down by one; those before it keep their numbers.
    renumberFrom(index);
    return commit();
}

void KeltoBasicPresetList::placeLoaded(const Json::Value& element)
{
    auto* copy = new Json::Value(element);
    const Json::Value order = JsonInput::member(*copy, "display_order");
    // In a file written by commit() the orders run 0, 1, 2, so each equals the current count and
    // is appended without a search.
    if (!(order < Json::Value(size())))
    {
        items.Insert(size(), copy);
        return;
    }
    for (int i = 0; i < size(); ++i)
        if (order < at(i)["display_order"])
        {
            items.Insert(i, copy);
            return;
        }
    // Kept rather than dropped; the next rewrite gives it its real position.
    CVLogWithSrcLocation(__FILE__, __LINE__, "%s: item with display_order %s kept last", listFileName.c_str(),
                         JsonInput::text(order).c_str());
    items.Insert(size(), copy);
}

// False means there was no usable list: no file, no valid JSON, or no filled array under
// jsonItemName. Existing items are not cleared here. The result can be true with nothing loaded,
// when no element is an object.
bool KeltoBasicPresetList::loadFromFileSystem()
{
    const std::string path = listFilePath();
    if (!ProductHelper::fileExistsAtPath(path))
        return false;
    Json::Value root;
    if (!JsonInput::parseObject(ProductHelper::dataWithContentsOfFile(path), root, listFileName.c_str()))
    {
        CVLogWithSrcLocation(__FILE__, __LINE__, "%s %s", listFileName.c_str(), "does not parse");
        return false;
    }
    const Json::Value& array = JsonInput::member(root, jsonItemName);
    if (!array.isArray() || array.empty())
        return false;
    for (const Json::Value& element : array)
    {
        if (element.isObject())
            placeLoaded(element);
        else
            CVLogWithSrcLocation(__FILE__, __LINE__, "%s: skipped a %s item", listFileName.c_str(),
                                 JsonInput::typeName(element));
    }
    return true;
}

// Clears first because loading adds to what is there; if loading then fails, its old items are
// gone. The load is virtual, so a subclass's own version runs here too.
bool KeltoBasicPresetList::reloadFromFileSystem()
{
    clearItems();
    return loadFromFileSystem();
}

Json::Value KeltoBasicPresetList::serializedToJson()
{
    Json::Value array(Json::arrayValue);
    for (int i = 0; i < size(); ++i)
        array.append(at(i));
    Json::Value root(Json::objectValue);
    root[jsonItemName] = array;
    return root;
}

juce::Time KeltoBasicPresetList::getListFileTimeStamp()
{
    return ListFileStamp::modificationTime(listFilePath());
}

bool KeltoBasicPresetList::updateListToFileSystem()
{
    return ProductHelper::writeJsonToFile(serializedToJson(), listFilePath());
}
