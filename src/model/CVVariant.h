#pragma once

#include <json/json.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>

class CVModel;

// A tagged value, always held by shared pointer and never copied. A model value (kind 5) is
// owned: destroying the variant destroys the model.
class CVVariant
{
public:
    enum Kind : int32_t
    {
        kindFloat = 0,
        kindString = 1,
        kindBool = 2,
        kindInt = 3,
        kindUInt = 4,
        kindModel = 5,
    };

    explicit CVVariant(float value);
    explicit CVVariant(const char* value);
    explicit CVVariant(const std::string& value);
    explicit CVVariant(bool value);
    explicit CVVariant(int value);
    explicit CVVariant(unsigned int value);
    explicit CVVariant(CVModel* value);
    ~CVVariant();

    CVVariant(const CVVariant&) = delete;
    CVVariant& operator=(const CVVariant&) = delete;

    int32_t kind() const { return valueKind; }

    // Each conversion reads the member of its own kind. Int and unsigned share their bits;
    // any other mismatch gives 0, false, "" or null.
    operator float() const;
    operator std::string() const;
    operator bool() const;
    operator int() const;
    operator unsigned int() const;
    operator CVModel*() const;

    std::string description() const;
    // The JSON form by kind; false (and `out` untouched) when the value has none.
    bool toJson(Json::Value& out) const;

private:
    int32_t valueKind;
    union
    {
        float f;
        bool b;
        uint32_t bits; // kinds 3 and 4
        CVModel* model;
    } value;
    std::string text;
};

using CVPropertyMap = std::map<std::string, std::shared_ptr<CVVariant>>;

// No value: the empty pointer that lookups return by reference when nothing is found.
extern const std::shared_ptr<CVVariant> CVValueNull;
