#pragma once

#include "model/CVModel.h"

#include <memory>
#include <vector>

// An observable ordered list of values. Fires "add", "remove", "exchange" and "reset" after
// each change; JSON form {"items": [...]}. Positions out of range are ignored (and logged).
class CVCollection : public CVModel
{
public:
    // Makes one new initialised model for a JSON element, or null to skip the element.
    class ItemFactory
    {
    public:
        virtual ~ItemFactory() = default;
        virtual CVModel* operator()(const Json::Value& element) = 0;
    };

    using CVModel::init;

    CVPropertyMap defaults() override;
    ~CVCollection() override;
    std::string description() override;
    void init() override;
    void deserializeJson(const Json::Value& json) override;
    Json::Value serializeToJson() const override;

    // Borrowed; set by the owning model before each deserializeJson.
    void setItemFactory(ItemFactory* factory) { itemFactory = factory; }

    std::vector<std::shared_ptr<CVVariant>>& toArray() { return items; }
    int length() const { return static_cast<int>(items.size()); }
    std::shared_ptr<CVVariant> at(int index) const;
    std::shared_ptr<CVVariant> objectAtIndexedSubscript(int index) const { return at(index); }
    int indexOf(std::shared_ptr<CVVariant> item) const;

    void add(std::shared_ptr<CVVariant> item);
    void add(std::shared_ptr<CVVariant> item, int index);
    void removeAt(int index);
    void remove(std::shared_ptr<CVVariant> item);
    void exchange(int index1, int index2);
    void reset(const std::vector<std::shared_ptr<CVVariant>>& newItems);

private:
    bool isPosition(int index, int end, const char* operation) const;

    ItemFactory* itemFactory = nullptr;
    std::vector<std::shared_ptr<CVVariant>> items;
};
