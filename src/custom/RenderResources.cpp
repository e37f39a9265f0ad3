/*
 * Joins names from panel templates into paths below the resource folder, and reads template
 * members with a neutral value in place of a missing or mistyped one. A refused name comes back as
 * "", which stands for "no file" and is passed on instead of being joined further.
 */
#include "custom/RenderResources.h"

#include "model/JsonInput.h"
#include "model/ProductHelper.h"

namespace
{
std::string inResources(const std::string& relative)
{
    return ProductHelper::pathConcat(ProductHelper::bundlePath(), relative);
}
} // namespace

std::string RenderResources::file(const char* folder, const std::string& name)
{
    if (name.empty())
        return "";
    return ProductHelper::childPath(inResources(folder), name);
}

std::string RenderResources::htmlFile(const std::string& relative)
{
    std::string path = inResources("HTML");
    size_t start = 0;
    // Checks and joins one piece per pass. "a/b.png" gives "a" (start 0, slash 1), then "b.png"
    // (start 2). A leading, trailing or doubled slash yields an empty piece, which is no plain
    // name and so refuses the whole path.
    for (;;)
    {
        const size_t slash = relative.find('/', start);
        // Without a further slash, npos serves as the length and takes the rest of the string.
        const std::string piece = relative.substr(start, slash == std::string::npos ? slash : slash - start);
        if (!ProductHelper::isSafeName(piece))
            return "";
        path = ProductHelper::pathConcat(path, piece);
        if (slash == std::string::npos)
            return path;
        start = slash + 1;
    }
}

std::string RenderResources::knobFrame(const std::string& res)
{
    const std::string folder = file("HTML/images/ControlResource/knob", res);
    return folder.empty() ? "" : ProductHelper::pathConcat(folder, "0000.png");
}

std::string RenderResources::text(const Json::Value& object, const char* name)
{
    const Json::Value& value = JsonInput::member(object, name);
    return value.isString() ? value.asString() : "";
}

std::string RenderResources::firstElementRes(const Json::Value& templateJson)
{
    const Json::Value& items = JsonInput::member(JsonInput::member(templateJson, "elements"), "items");
    if (!items.isArray() || items.empty())
        return "";
    return text(items[0u], "res");
}

int RenderResources::integer(const Json::Value& object, const char* name)
{
    int value = 0;
    const Json::Value& member = JsonInput::member(object, name);
    // The type test comes first, so the string "12" gives 0 and is not converted; a number that
    // toInt rejects gives 0 as well.
    return member.isNumeric() && JsonInput::toInt(member, value) ? value : 0;
}

bool RenderResources::readJson(const std::string& relative, Json::Value& out)
{
    const std::string path = inResources(relative);
    return JsonInput::parse(ProductHelper::dataWithContentsOfFile(path), out, path.c_str());
}
