#pragma once

#include <json/json.h>

#include <string>

// The picture of a cabinet choice in the cabinet table ("HTML/Config/cab.json" of the resource
// folder): the cabinet block's parameter 0 holds choice n as n / 1000.
class CabinetPicture
{
public:
    // The "url" of the choice nearest value × 1000 (in single precision, halfway to the even
    // choice); "" for a value that is not finite or names no choice of the table.
    static std::string urlOf(const Json::Value& table, float value);
    // The table as shipped; null when it does not parse.
    static Json::Value shippedTable();
};
