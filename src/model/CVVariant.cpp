/*
 * Holds one value under a kind tag: a constructor sets the tag together with the matching storage,
 * and the conversions, description and toJson consult the tag before they read it. Text lives
 * outside the union, beside it. For a model the variant acts as owner, deleting it at the end and
 * calling into it for its description and JSON.
 */
#include "model/CVVariant.h"

#include "model/CVModel.h"

#include <sstream>

const std::shared_ptr<CVVariant> CVValueNull;

CVVariant::CVVariant(float v) : valueKind(kindFloat)
{
    value.f = v;
}

// A null pointer becomes "", since std::string must not be built from null.
CVVariant::CVVariant(const char* v) : valueKind(kindString), text(v != nullptr ? v : "")
{
    value.bits = 0;
}

CVVariant::CVVariant(const std::string& v) : valueKind(kindString), text(v)
{
    value.bits = 0;
}

CVVariant::CVVariant(bool v) : valueKind(kindBool)
{
    value.b = v;
}

CVVariant::CVVariant(int v) : valueKind(kindInt)
{
    value.bits = static_cast<uint32_t>(v);
}

CVVariant::CVVariant(unsigned int v) : valueKind(kindUInt)
{
    value.bits = v;
}

CVVariant::CVVariant(CVModel* v) : valueKind(kindModel)
{
    value.model = v;
}

CVVariant::~CVVariant()
{
    // The tag must be checked first, as the union's bits are a pointer only for this kind. A null
    // model is harmless to delete.
    if (valueKind == kindModel)
        delete value.model;
}

CVVariant::operator float() const
{
    return valueKind == kindFloat ? value.f : 0.0f;
}

CVVariant::operator std::string() const
{
    return valueKind == kindString ? text : std::string();
}

CVVariant::operator bool() const
{
    return valueKind == kindBool ? value.b : false;
}

CVVariant::operator int() const
{
    // Goes through the unsigned read, so an unsigned 4294967295 comes out as -1 and a stored -1
    // survives the round trip.
    return static_cast<int>(static_cast<unsigned int>(*this));
}

CVVariant::operator unsigned int() const
{
    return valueKind == kindInt || valueKind == kindUInt ? value.bits : 0u;
}

CVVariant::operator CVModel*() const
{
    return valueKind == kindModel ? value.model : nullptr;
}

std::string CVVariant::description() const
{
    switch (valueKind)
    {
    case kindFloat:
    {
        std::ostringstream stream;
        // Default stream precision keeps six significant digits: 1234567 prints as 1.23457e+06.
        stream << value.f;
        return stream.str();
    }
    case kindString:
        return text;
    case kindBool:
        return value.b ? "1" : "0";
    case kindInt:
        // The cast restores the sign; without it -1 would print as 4294967295.
        return std::to_string(static_cast<int>(value.bits));
    case kindUInt:
        return std::to_string(value.bits);
    case kindModel:
        return value.model != nullptr ? value.model->description() : "";
    default:
        return "";
    }
}

bool CVVariant::toJson(Json::Value& out) const
{
    switch (valueKind)
    {
    case kindFloat:
        out = static_cast<double>(value.f);
        return true;
    case kindString:
        out = text;
        return true;
    case kindBool:
        out = value.b;
        return true;
    case kindInt:
        out = static_cast<Json::Int>(value.bits);
        return true;
    case kindUInt:
        out = static_cast<Json::UInt>(value.bits);
        return true;
    case kindModel:
        if (value.model == nullptr)
            return false;
        out = value.model->serializeToJson();
        return true;
    default:
        return false;
    }
}
