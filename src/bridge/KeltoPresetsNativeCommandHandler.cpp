/*
 * Turns the page's commands on banks, presets and favourites into calls on the KeltoSigPathModel
 * and writes what they return into the context's result. The constructor registers one table,
 * which commandTable joins from the groups that the other methods build. The entries capture this
 * and read the model pointer only when they run, so it must be set before the first command that
 * uses it. The lists and the current names become the result itself, while edits and loads go
 * through answer, which wraps their value in an object.
 */
#include "bridge/KeltoPresetsNativeCommandHandler.h"

#include "bridge/CommandParams.h"
#include "bridge/IWebview.h"
#include "bridge/NativeContext.h"
#include "bridge/SigPathParams.h"
#include "state/KeltoSigPathModel.h"

int KeltoPresetsNativeCommandHandler::integer(const NativeContext& ctx, const char* name)
{
    return SigPathParams::integer(ctx.params, name);
}

// The conversion to text is left to CommandParams::asString, so a value that is not a string goes
// through the same rules as in other handlers that use it.
std::string KeltoPresetsNativeCommandHandler::text(const NativeContext& ctx, const char* name)
{
    return CommandParams::asString(SigPathParams::key(ctx.params, name));
}

// Wraps the value under "result", so a returned true reaches the page as {"result": true}.
// ctx.result must be null or an object at this point, because jsoncpp's access by name accepts
// nothing else.
void KeltoPresetsNativeCommandHandler::answer(NativeContext& ctx, const Json::Value& value)
{
    ctx.result["result"] = value;
}

// Null pointers are accepted here because nothing below uses them: making the folder needs only
// the temporary path, and the table only stores lambdas. Those lambdas hold this, so they must not
// run after the handler is gone.
KeltoPresetsNativeCommandHandler::KeltoPresetsNativeCommandHandler(KeltoSigPathModel* sigPathModel,
                                                                   CVAudioProcessor* audioProcessor,
                                                                   AppModel* application,
                                                                   INativeEditor* nativeEditor)
    : keltoSigPathModel(sigPathModel), processor(audioProcessor), appModel(application), editor(nativeEditor)
{
    prepareQuickSnapFolder();
    addCommands(commandTable());
}

KeltoPresetsNativeCommandHandler::CommandList KeltoPresetsNativeCommandHandler::commandTable()
{
    CommandList all;
    // The elements of a braced list are const, so each part is a copy and its entries are copied
    // again into the joined list. This happens once per handler, at construction.
    for (CommandList part : {listCommands(), quickSnapCommands(), favouriteCommands(), bankCommands(),
                             presetCommands(), cloudCommands()})
        all.insert(all.end(), part.begin(), part.end());
    all.emplace_back("ResetToFactoryDefault",
                     [this](NativeContext& ctx)
                     {
                         // The model is reset before the page is notified, so whatever the page
                         // reads in response comes after the reset. The command sets no result of
                         // its own.
                         keltoSigPathModel->resetFactoryBank();
                         if (ctx.webview != nullptr)
                             ctx.webview->evaluateScript("Native.onNativeNotify('onUpdateSigpath')");
                     });
    return all;
}

KeltoPresetsNativeCommandHandler::CommandList KeltoPresetsNativeCommandHandler::listCommands()
{
    return {
        {"GetFavoritesList",
         [this](NativeContext& ctx) { ctx.result = keltoSigPathModel->getFavoritesList(); }},
        {"GetBanksList", [this](NativeContext& ctx) { ctx.result = keltoSigPathModel->getBanksList(); }},
        {"GetPresetsList",
         [this](NativeContext& ctx)
         {
             // The bank is taken from "display_order" here, while the editing commands take it
             // from "bank_id"; the two keys are not interchangeable.
             const int bank = integer(ctx, "display_order");
             ctx.result = keltoSigPathModel->getPresetsList(bank);
         }},
    };
}

// removeFromFavorite is overloaded: one number is a favourite's id, two numbers are a bank and a
// preset. Dropping or adding an argument therefore still compiles but picks the other meaning.
KeltoPresetsNativeCommandHandler::CommandList KeltoPresetsNativeCommandHandler::favouriteCommands()
{
    return {
        {"AddToFavorByBankIdAndPresetId",
         [this](NativeContext& ctx)
         {
             // The ids are plain ints, so a swapped pair would compile unnoticed; named locals in
             // the order of the model's arguments keep them apart.
             const int bank = integer(ctx, "bank_id");
             const int preset = integer(ctx, "preset_id");
             answer(ctx, keltoSigPathModel->addToFavorite(bank, preset));
         }},
        {"RemoveFromFavorByFavorId", [this](NativeContext& ctx)
         { answer(ctx, keltoSigPathModel->removeFromFavorite(integer(ctx, "favorite_id"))); }},
        {"RemoveFromFavorByBankIdAndPresetId",
         [this](NativeContext& ctx)
         {
             const int bank = integer(ctx, "bank_id");
             const int preset = integer(ctx, "preset_id");
             answer(ctx, keltoSigPathModel->removeFromFavorite(bank, preset));
         }},
        {"ExchangeFavorOrder",
         [this](NativeContext& ctx)
         {
             const int a = integer(ctx, "index1");
             const int b = integer(ctx, "index2");
             answer(ctx, keltoSigPathModel->exchangeFavoriteOrder(a, b));
         }},
        {"MoveFavorTo",
         [this](NativeContext& ctx)
         {
             // The same two keys as in the exchange, but with a direction: index1 is where the
             // entry is and index2 is where it goes.
             const int from = integer(ctx, "index1");
             const int to = integer(ctx, "index2");
             answer(ctx, keltoSigPathModel->moveFavoriteOrder(from, to));
         }},
    };
}

KeltoPresetsNativeCommandHandler::CommandList KeltoPresetsNativeCommandHandler::bankCommands()
{
    return {
        {"NewBank",
         [this](NativeContext& ctx) { answer(ctx, keltoSigPathModel->newBank(text(ctx, "bank_name"))); }},
        {"DeleteBank",
         [this](NativeContext& ctx) { answer(ctx, keltoSigPathModel->deleteBank(integer(ctx, "bank_id"))); }},
        {"ExchangeBankOrder",
         [this](NativeContext& ctx)
         {
             const int a = integer(ctx, "index1");
             const int b = integer(ctx, "index2");
             answer(ctx, keltoSigPathModel->exchangeBankOrder(a, b));
         }},
        {"MoveBankTo",
         [this](NativeContext& ctx)
         {
             // With index1 3 and index2 0 the call is moveBankOrder(3, 0), which asks for the bank
             // at 3 to go to 0, not for the two to trade places.
             const int from = integer(ctx, "index1");
             const int to = integer(ctx, "index2");
             answer(ctx, keltoSigPathModel->moveBankOrder(from, to));
         }},
        {"RenameBank",
         [this](NativeContext& ctx)
         {
             const std::string name = text(ctx, "new_name");
             const int bank = integer(ctx, "bank_id");
             answer(ctx, keltoSigPathModel->renameBank(bank, name));
         }},
    };
}

// A preset is addressed either by bank and preset id together or by a favourite's id alone, and
// the overloads of renamePreset and loadPreset follow that split. SavePreset reads no parameters,
// so the model alone decides what is saved and where.
KeltoPresetsNativeCommandHandler::CommandList KeltoPresetsNativeCommandHandler::presetCommands()
{
    return {
        {"SavePreset", [this](NativeContext& ctx) { answer(ctx, keltoSigPathModel->savePreset()); }},
        {"SaveAsPreset",
         [this](NativeContext& ctx)
         {
             const std::string name = text(ctx, "new_name");
             const int bank = integer(ctx, "bank_id");
             answer(ctx, keltoSigPathModel->saveAsPreset(bank, name));
         }},
        {"DeletePreset",
         [this](NativeContext& ctx)
         {
             const int bank = integer(ctx, "bank_id");
             const int preset = integer(ctx, "preset_id");
             answer(ctx, keltoSigPathModel->deletePreset(bank, preset));
         }},
        {"ExchangePresetOrder",
         [this](NativeContext& ctx)
         {
             // Both indexes go with a single bank id, so a reorder stays within one bank;
             // CopyPreset is the command here that names a second one.
             const int bank = integer(ctx, "bank_id");
             const int a = integer(ctx, "index1");
             const int b = integer(ctx, "index2");
             answer(ctx, keltoSigPathModel->exchangePresetOrder(bank, a, b));
         }},
        {"MovePresetTo",
         [this](NativeContext& ctx)
         {
             const int bank = integer(ctx, "bank_id");
             const int from = integer(ctx, "index1");
             const int to = integer(ctx, "index2");
             answer(ctx, keltoSigPathModel->movePresetOrder(bank, from, to));
         }},
        {"RenamePreset",
         [this](NativeContext& ctx)
         {
             const std::string name = text(ctx, "new_name");
             const int bank = integer(ctx, "bank_id");
             const int preset = integer(ctx, "preset_id");
             answer(ctx, keltoSigPathModel->renamePreset(bank, preset, name));
         }},
        {"RenamePresetByFavorId",
         [this](NativeContext& ctx)
         {
             const std::string name = text(ctx, "new_name");
             // The key is "favor_id" here and in LoadPresetByFavorId, but "favorite_id" in
             // RemoveFromFavorByFavorId. The spelling is part of what the page sends, and a key
             // that is not found reads as 0.
             const int favourite = integer(ctx, "favor_id");
             answer(ctx, keltoSigPathModel->renamePreset(favourite, name));
         }},
        {"CopyPreset",
         [this](NativeContext& ctx)
         {
             const int bank = integer(ctx, "bank_id");
             const int preset = integer(ctx, "preset_id");
             // For bank_id 2, preset_id 5 and target_bank_id 4 the call is copyPreset(2, 5, 4):
             // source bank, source preset, target bank.
             const int target = integer(ctx, "target_bank_id");
             answer(ctx, keltoSigPathModel->copyPreset(bank, preset, target));
         }},
        {"LoadPresetByBankIdAndPresetId",
         [this](NativeContext& ctx)
         {
             const int bank = integer(ctx, "bank_id");
             const int preset = integer(ctx, "preset_id");
             answer(ctx, keltoSigPathModel->loadPreset(bank, preset));
         }},
        {"LoadPresetByFavorId", [this](NativeContext& ctx)
         { answer(ctx, keltoSigPathModel->loadPreset(integer(ctx, "favor_id"))); }},
        {"GetCurrentBankAndPresetName",
         [this](NativeContext& ctx)
         {
             const std::string bank = keltoSigPathModel->getCurrentBankName();
             const std::string preset = keltoSigPathModel->getCurrentPresetName();
             Json::Value names(Json::objectValue);
             // Both names must be present for "valid". A bank "Live" with an empty preset name
             // gives false, yet bankName still carries "Live", so the page has to look at the flag
             // and not at one name.
             names["valid"] = !bank.empty() && !preset.empty();
             names["bankName"] = bank;
             names["presetName"] = preset;
             ctx.result = names;
         }},
    };
}
