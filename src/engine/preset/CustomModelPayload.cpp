/*
 * Turns a custom amplifier or pedal into JSON text for a preset and back. write gathers model,
 * panel and metadata, and apply takes them over in turn once the whole text has parsed, so bad
 * text touches nothing. The model member depends on the kind; the identifier in the metadata
 * decides whether the metadata is taken over and which icon is shown.
 */
#include "engine/preset/CustomModelPayload.h"

#include "engine/block/CFx.h"
#include "engine/services/EngineServices.h"
#include "engine/services/ICustomModelBlock.h"
#include "model/CVLogWithSrcLocation.h"
#include "model/CVModel.h"
#include "model/CVValue.h"
#include "model/JsonInput.h"
#include "model/ProductHelper.h"

#include <memory>

namespace
{
const char* modelMember(CustomModelPayload::Kind kind)
{
    return kind == CustomModelPayload::Kind::Amp ? "ampData" : "distortionData";
}

// Fallback for a block without metadata of its own: the preset store keeps it as meta, whereas the
// payload calls it metaData.
Json::Value storedMeta(const std::string& name, CustomModelPayload::Kind kind)
{
    IPresetServices& store = EngineServices::presetServices();
    const Json::Value data =
        kind == CustomModelPayload::Kind::Amp ? store.getAmpData(name) : store.getDistData(name);
    return JsonInput::member(data, "meta");
}

// A payload is an object whose metadata, when present, is an object too.
bool parsePayload(const std::string& text, Json::Value& payload)
{
    if (!JsonInput::parseObject(text, payload, "custom model data in the preset"))
        return false;
    const Json::Value& meta = JsonInput::member(payload, "metaData");
    if (meta.isNull() || meta.isObject())
        return true;
    CVLogWithSrcLocation(__FILE__, __LINE__,
                         "[ERROR] custom model data in the preset: not read, its metaData is a JSON %s, "
                         "not an object",
                         JsonInput::typeName(meta));
    return false;
}

// The metadata's identifier when it may name a folder; "" (metadata dropped) otherwise.
std::string acceptedId(Json::Value& meta)
{
    const std::string id = JsonInput::text(JsonInput::member(meta, "id"));
    // An absent id is accepted and keeps the metadata; only a present, unsafe id clears it.
    if (id.empty() || ProductHelper::isSafeName(id))
        return id;
    CVLogWithSrcLocation(__FILE__, __LINE__, "[ERROR] refused custom model id \"%s\" in the preset",
                         id.c_str());
    meta = Json::Value();
    return "";
}
} // namespace

std::string CustomModelPayload::write(CFx* block, ICustomModelBlock& model, Kind kind)
{
    Json::Value payload(Json::objectValue);
    payload[modelMember(kind)] = model.model().serializeToJson();
    payload["panelData"] = model.panel().serializeToJson();
    Json::Value meta = model.getMetaData();
    payload["metaData"] = meta.isNull() ? storedMeta(block->name(), kind) : meta;
    const std::string url = model.backgroundURL();
    if (!url.empty())
        payload["backgroundURL"] = url;
    return payload.toStyledString();
}

void CustomModelPayload::apply(const std::string& text, ICustomModelBlock& model, Kind kind)
{
    Json::Value payload;
    if (!parsePayload(text, payload))
        return;
    const Json::Value& data = payload[modelMember(kind)];
    // A missing part leaves that part of the model as it was.
    if (!data.isNull())
        model.model().deserializeJson(data);
    const Json::Value& panel = payload["panelData"];
    if (!panel.isNull())
        model.panel().deserializeJson(panel);
    // A copy, because acceptedId empties it on refusal, and the null test then skips setMetaData.
    Json::Value meta = payload["metaData"];
    const std::string id = acceptedId(meta);
    if (!meta.isNull())
        model.setMetaData(meta);
    const std::string icon = id.empty() ? std::string() : model.iconOfModelWithId(id);
    // Set after both parts are loaded, so the checked id and the icon override whatever the
    // payload held for them. The key is ampId for pedals too.
    model.model().set("ampId", __CVValue__(id));
    model.panel().set("iconImage", __CVValue__(icon.empty() ? model.createIconData() : icon));
}
