/*
 * Keeps a collection of block models and an engine chain in step, and saves or loads the
 * collection as JSON. Edits go to "blocks", and the observers registered in init forward its
 * events to the bound core by position; only the destructor's clean-up removes cores directly.
 * Loading empties and refills the same collection, so the core follows by the same route. A read
 * that throws ChainReadError is undone by rebuilding from JSON saved beforehand.
 */
#include "custom/SigPathModel.h"

#include "custom/BlockModel.h"
#include "custom/DictValue.h"
#include "custom/NullSigPath.h"
#include "model/CVLogWithSrcLocation.h"
#include "model/CVValue.h"
#include "model/JsonInput.h"

#include <cstdio>
#include <stdexcept>

namespace
{
constexpr const char* kToneMatching = "vexa.toneMatching";

// A chain JSON that cannot be read as a whole; the chain is then rebuilt as it was.
class ChainReadError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Identifiers are text; a number, an array or an object is no identifier.
std::string identifierOf(const Json::Value& element)
{
    const Json::Value& id = JsonInput::member(element, "id");
    if (id.isString())
        return id.asString();
    // Booleans are spelled out as text, and null gives "", which leaves the decision on an empty
    // identifier to the block factory.
    if (id.isBool())
        return id.asBool() ? "true" : "false";
    if (id.isNull())
        return "";
    throw ChainReadError(std::string("block id of type ") + JsonInput::typeName(id) + " in json");
}

// The inactive block added to a chain that has none for tone matching. It is made as JSON so that
// it passes through the same factory as the blocks that were given.
Json::Value toneMatchingBlock()
{
    Json::Value param(Json::objectValue);
    param["id"] = 0;
    param["value"] = 0;
    Json::Value block(Json::objectValue);
    block["id"] = kToneMatching;
    block["isActive"] = false;
    block["name"] = "";
    block["selected"] = false;
    block["params"].append(param);
    return block;
}

// Raises a flag for the life of a scope.
class FlagRaised
{
public:
    // The destructor lowers the flag on every way out, exceptions included. It sets false and does
    // not restore an earlier value, so two of these must not nest on one flag.
    explicit FlagRaised(bool& raised) : flag(raised) { flag = true; }
    ~FlagRaised() { flag = false; }
    FlagRaised(const FlagRaised&) = delete;
    FlagRaised& operator=(const FlagRaised&) = delete;

private:
    bool& flag;
};

// Lends a factory to the collection for one scope. Clearing it in the destructor matters when a
// read throws: the collection would otherwise keep a pointer to a factory that no longer exists.
class FactoryInstalled
{
public:
    FactoryInstalled(CVCollection& into, CVCollection::ItemFactory& factory) : list(into)
    {
        list.setItemFactory(&factory);
    }
    ~FactoryInstalled() { list.setItemFactory(nullptr); }
    FactoryInstalled(const FactoryInstalled&) = delete;
    FactoryInstalled& operator=(const FactoryInstalled&) = delete;

private:
    CVCollection& list;
};
} // namespace

// Makes the blocks of a chain without a predistortion block. A null block becomes an exception, so
// one unknown identifier fails the whole read instead of leaving a gap.
class SigPathModel::AmpBlockFactory : public CVCollection::ItemFactory
{
public:
    CVModel* operator()(const Json::Value& element) override
    {
        BlockModel* block = BlockModel::createBlockWithId(identifierOf(element));
        if (block == nullptr)
            throw ChainReadError("invalid block in json");
        return block;
    }
};

// The counterpart for chains with a predistortion block, with the same rule that one unknown block
// fails the whole read.
class SigPathModel::PedalBlockFactory : public CVCollection::ItemFactory
{
public:
    CVModel* operator()(const Json::Value& element) override
    {
        const std::string id = identifierOf(element);
        BlockModel* block = BlockModel::createDistortionBlockWithId(id);
        if (block == nullptr)
            throw ChainReadError("invalid block " + id + " in json");
        return block;
    }
};

CVPropertyMap SigPathModel::defaults()
{
    return {{"blocks", __CVValue__<CVCollection>()}};
}

SigPathModel::~SigPathModel()
{
    // This has to happen in the destructor body, while the base class and the "blocks" property
    // reached through it still exist.
    takeCoresOutOfChain();
}

std::string SigPathModel::description()
{
    return "SigPathModel";
}

void SigPathModel::init()
{
    CVModel::init();
    // Replaces a core bound earlier, so setCore belongs after init. The shared null chain lets the
    // observers call through the pointer without testing it.
    sigPathCore = &NullSigPath::shared();
    observeBlocks();
}

void SigPathModel::observeBlocks()
{
    // The observers read sigPathCore when they run, so a later setCore redirects them without
    // registering again.
    CVCollection* list = blocks();
    list->on("add", this,
             [this](std::string, void*, const CVPropertyMap& args)
             {
                 auto* block = dynamic_cast<BlockModel*>(dict_value<CVModel*>(args, "item"));
                 if (block == nullptr)
                     return;
                 // The collection's index is used unchanged in the core, which is right only while
                 // both hold the same blocks in the same order.
                 sigPathCore->addBlock(block->core(), dict_value<int>(args, "index"));
                 CVLogWithSrcLocation(__FILE__, __LINE__, "on block %s added", block->getStr("id").c_str());
             });
    list->on("remove", this,
             [this](std::string, void*, const CVPropertyMap& args)
             { sigPathCore->removeBlock(dict_value<int>(args, "index")); });
    list->on("exchange", this,
             [this](std::string, void*, const CVPropertyMap& args) {
                 sigPathCore->exchangeBlock(dict_value<int>(args, "index1"), dict_value<int>(args, "index2"));
             });
}

// A chain still running must not keep pointers to the cores that go with this model.
void SigPathModel::takeCoresOutOfChain()
{
    // The pointer is still null when neither init nor setCore has run.
    if (sigPathCore == nullptr || sigPathCore == &NullSigPath::shared())
        return;
    // Cores are matched by pointer and not by index, since a chain bound late may hold other
    // blocks or another order. When three blocks are in step, going backwards finds model 2 at k =
    // 2, then model 1 at k = 1, then model 0 at k = 0, each on the first try.
    for (int i = blockCount() - 1; i >= 0; --i)
    {
        const BlockModel* model = nthBlock(i);
        cv::vexa::IBlock* blockCore = model != nullptr ? model->core() : nullptr;
        for (int k = sigPathCore->blockCount() - 1; blockCore != nullptr && k >= 0; --k)
            if (sigPathCore->getBlock(k) == blockCore)
            {
                sigPathCore->removeBlock(k);
                break;
            }
    }
}

void SigPathModel::setCore(cv::vexa::ISigPath* core)
{
    sigPathCore = core != nullptr ? core : &NullSigPath::shared();
}

CVCollection* SigPathModel::blocks() const
{
    const std::shared_ptr<CVVariant>& value = (*this)["blocks"];
    // The other methods use this result directly, relying on the collection that defaults() puts
    // in place.
    return value ? dynamic_cast<CVCollection*>(static_cast<CVModel*>(*value)) : nullptr;
}

int SigPathModel::blockCount() const
{
    return blocks()->length();
}

// When two blocks share an identifier, the one earlier in the chain is returned.
BlockModel* SigPathModel::block(const std::string& id) const
{
    for (const std::shared_ptr<CVVariant>& item : blocks()->toArray())
        if (auto* model = item ? dynamic_cast<BlockModel*>(static_cast<CVModel*>(*item)) : nullptr)
            if (model->getStr("id") == id)
                return model;
    return nullptr;
}

BlockModel* SigPathModel::nthBlock(int i) const
{
    if (i < 0 || i >= blockCount())
        return nullptr;
    const std::shared_ptr<CVVariant>& item = blocks()->toArray()[static_cast<size_t>(i)];
    return item ? dynamic_cast<BlockModel*>(static_cast<CVModel*>(*item)) : nullptr;
}

void SigPathModel::exchangeBlocks(int i, int j)
{
    const int count = blockCount();
    if (i < 0 || i >= count || j < 0 || j >= count)
    {
        CVLogWithSrcLocation(__FILE__, __LINE__,
                             "[ERROR] exchangeBlocks: position %d or %d outside the chain of %d blocks", i, j,
                             count);
        return;
    }
    blocks()->exchange(i, j);
}

Json::Value SigPathModel::serializeToJson() const
{
    Json::Value json(Json::objectValue);
    json["blocks"] = blocks()->serializeToJson();
    return json;
}

void SigPathModel::deserializeJson(const Json::Value& json)
{
    // Must be taken before readChain, which empties the list before it reads the new blocks. Only
    // ChainReadError leads back to this copy; other exceptions pass on to the caller.
    const Json::Value saved = serializeToJson();
    try
    {
        readChain(json);
    }
    catch (const ChainReadError& e)
    {
        CVLogWithSrcLocation(__FILE__, __LINE__, "[ERROR] chain json not read (%s): the chain is rebuilt",
                             e.what());
        if (rebuilding)
            return; // the saved form itself did not read: the chain stays as far as it came
        // With the flag up, a second failure inside the nested call returns there, so recovery
        // goes one level deep and cannot recurse without end.
        FlagRaised pass(rebuilding);
        deserializeJson(saved);
    }
}

void SigPathModel::readChain(const Json::Value& json)
{
    const Json::Value& given = JsonInput::member(json, "blocks");
    if (!given.isObject())
        throw ChainReadError("no blocks in json");
    CVCollection* list = blocks();
    // The collection is emptied and kept, not replaced, because the observers are attached to this
    // object and take the blocks out of the core as they go.
    while (list->length() > 0)
        list->removeAt(0);

    // Items that are missing or no array count as an empty chain, which then receives just the
    // tone matching block.
    const Json::Value& items = JsonInput::member(given, "items");
    bool pedal = false;
    bool toneMatching = false;
    for (Json::ArrayIndex i = 0; items.isArray() && i < items.size(); ++i)
    {
        // All identifiers are read before a block is made, because one predistortion block at any
        // position decides the factory for the whole chain. The search is for a substring, so
        // "vexa.predistortion.x" counts too.
        const std::string id = identifierOf(items[i]);
        pedal = pedal || id.find("vexa.predistortion") != std::string::npos;
        toneMatching = toneMatching || id.find(kToneMatching) != std::string::npos;
    }
    Json::Value extended;
    if (!toneMatching)
    {
        // Works on a copy, as the given JSON is const. Two given items become three, with tone
        // matching last.
        extended["items"] = items.isArray() ? items : Json::Value(Json::arrayValue);
        extended["items"].append(toneMatchingBlock());
    }
    // Both factories are declared outside the inner scope so that they outlive the installer. The
    // casts below give the two branches of the choice one common type.
    AmpBlockFactory ampFactory;
    PedalBlockFactory pedalFactory;
    {
        // The factories live only for this read.
        FactoryInstalled installed(*list, pedal ? static_cast<CVCollection::ItemFactory&>(pedalFactory)
                                                : static_cast<CVCollection::ItemFactory&>(ampFactory));
        list->deserializeJson(toneMatching ? given : extended);
    }

    // The selection is settled before the event, so that listeners find "selBlock" already
    // matching the new blocks.
    selectFirstSelectedBlock();
    trigger("didDeserializeJson", {});
}

// Clearing "selBlock" first leaves it null when no block is selected, instead of naming one from
// the previous chain. With several selected blocks the first in chain order wins.
void SigPathModel::selectFirstSelectedBlock()
{
    set("selBlock", CVValueNull);
    for (int i = 0; i < blockCount(); ++i)
        if (BlockModel* model = nthBlock(i); model != nullptr && model->isSelected())
        {
            const std::string id = model->getStr("id");
            std::printf("found selected block %s\n", id.c_str());
            set("selBlock", __CVValue__(id));
            return;
        }
}
