/*
 * Lets the page count, fetch and exchange the blocks of a chain and read the selected one. Each
 * command is a lambda that reads its parameters from the context and asks sigPathModel, looked up
 * at call time so that the pointer can be set after construction. Blocks go out as handles made
 * from the address of their engine block.
 */
#include "bridge/SigPathNativeCommandHandler.h"

#include "bridge/CommandParams.h"
#include "bridge/NativeContext.h"
#include "custom/BlockModel.h"
#include "custom/SigPathModel.h"
#include "model/CVLogWithSrcLocation.h"
#include "model/JsonInput.h"

#include <cstdint>

namespace
{
// The handle of a block of the chain; null for a missing block or one without an engine block.
Json::Value handleOf(const BlockModel* block)
{
    if (block == nullptr || block->core() == nullptr)
        return Json::Value();
    return SigPathNativeCommandHandler::convertPointerToJsonHighLow(block->core());
}

int integer(const NativeContext& ctx, const char* name)
{
    // asInt() throws for a value that is no number, such as the text "1"; the dispatcher then logs
    // the command and answers null.
    return JsonInput::member(ctx.params, name).asInt();
}
} // namespace

SigPathNativeCommandHandler::SigPathNativeCommandHandler(SigPathModel* chain) : sigPathModel(chain)
{
    addCommands({
        {"CountOfFxOnPath", [this](NativeContext& ctx) { ctx.result = count(); }},
        {"GetFxOnPath",
         [this](NativeContext& ctx)
         {
             const int index = integer(ctx, "index");
             // Without a chain count() is 0, so every index fails here and the null pointer is not
             // used below.
             if (index < 0 || index >= count())
             {
                 CVLogWithSrcLocation(__FILE__, __LINE__,
                                      "[ERROR] GetFxOnPath: out of index, index= %d, count= %d", index,
                                      count());
                 return;
             }
             ctx.result = handleOf(sigPathModel->nthBlock(index));
         }},
        {"CreateFx",
         [this](NativeContext& ctx)
         {
             const std::string id = CommandParams::asString(JsonInput::member(ctx.params, "id"));
             if (sigPathModel != nullptr)
                 ctx.result = handleOf(sigPathModel->block(id));
         }},
        {"ExchangeFx",
         [this](NativeContext& ctx)
         {
             const int first = integer(ctx, "index1");
             const int second = integer(ctx, "index2");
             const int n = count();
             // Both positions must lie in 0 to n - 1; otherwise nothing is exchanged and nothing
             // is logged.
             if (first >= 0 && first < n && second >= 0 && second < n)
                 sigPathModel->exchangeBlocks(first, second);
         }},
        {"GetSelectedFx",
         [this](NativeContext& ctx)
         {
             Json::Value selected(Json::objectValue);
             selected["id"] = sigPathModel != nullptr ? sigPathModel->getStr("selBlock") : std::string();
             ctx.result = selected;
         }},
    });
}

Json::Value SigPathNativeCommandHandler::convertPointerToJsonHighLow(const void* pointer)
{
    // Widened to 64 bits first, because shifting a 32-bit address by 32 would be undefined.
    const auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(pointer));
    Json::Value handle(Json::objectValue);
    handle["high"] = static_cast<std::int32_t>(static_cast<std::uint32_t>(bits >> 32));
    // For the address 0x7f12c0000010 high is 32530 and low is -1073741808; a reader adds
    // 4294967296 to a negative low to get the unsigned half back.
    handle["low"] = static_cast<std::int32_t>(static_cast<std::uint32_t>(bits & 0xffffffffu));
    return handle;
}

int SigPathNativeCommandHandler::count() const
{
    return sigPathModel != nullptr ? sigPathModel->blockCount() : 0;
}
