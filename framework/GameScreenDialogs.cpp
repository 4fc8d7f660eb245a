/*
 * Fills question screens with text before they appear and turns button clicks into a result for
 * the game or the end of the program. Each override runs its parent's version first and then adds
 * its own part. The query screens take their texts from the show parameters and hand the clicked
 * button's name to the game's Hide; the quit screen keeps its text in m_question, read in DoLoad
 * and applied at each BeforeShow. Widgets and parameters that are not there are passed over
 * without an error.
 */
#include "framework/GameScreenDialogs.h"

#include "engine/IEngine.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/objects/Attributes.h"
#include "foundation/objects/ClassRegistry.h"
#include "foundation/objects/Params.h"
#include "widgets/core/WidgetInterfaces.h"

using namespace EngineGeneralClasses;

void TGameScreenQueryDialog::BeforeShow(const IParamCollectionPtr& params)
{
    TGameScreen::BeforeShow(params);
    if (!params)
        return;
    for (int i = 0; i < params->GetCount(); ++i) {
        // An int32 variant asks for a parameter by position; a string variant, as with "user_name"
        // below, asks by name.
        IParamPtr param = params->GetItems(TVariant(std::int32_t{i}));
        if (!param)
            continue;
        // A parameter whose name matches no widget is skipped, so "user_name" can travel in the
        // same collection as the widget texts.
        if (IWidgetPtr widget = GetWidget(param->GetName()))
            widget->SetPropertyValue("text_utf8", TVariant(VarToStr(param->GetValue())));
    }
}

void TGameScreenQueryDialog::ProcessEvent(const IWidgetPtr& sender, std::int32_t event,
                                          const IParamCollectionPtr& params)
{
    TGameScreen::ProcessEvent(sender, event, params);
    if (event != ce_ButtonClick)
        return;
    IGameScreenOwnerPtr game = GetGame();
    if (!game)
        return;
    auto result = TAbstractObject::Create<TParamCollection>();
    // Without a sender the result still carries "Button", as an empty string.
    result->Replace("Button", TVariant(sender ? sender->GetName() : std::string()));
    game->Hide(SelfAs<IGameScreenSlave>(this), result);
}

void TGameScreenQueryDeleteProfile::BeforeShow(const IParamCollectionPtr& params)
{
    TGameScreenQueryDialog::BeforeShow(params);
    IWidgetPtr label = GetWidget("label_user_profile_name");
    if (!label)
        return;
    // Cleared first, so a show without "user_name" does not keep the player name of an earlier
    // show.
    label->SetPropertyValue("text", TVariant(std::string()));
    if (IParamPtr name = params ? params->GetItems(TVariant("user_name")) : nullptr)
        label->SetPropertyValue("text_utf8", TVariant(VarToStr(name->GetValue())));
}

void TGameScreenQuit::DoLoad(const IHierStoragePtr& storage)
{
    TGameScreen::DoLoad(storage);
    if (storage)
        m_question = GetStrAttr(storage, "question", "");
}

void TGameScreenQuit::DoSave(const IHierStoragePtr& storage)
{
    TGameScreen::DoSave(storage);
    if (storage)
        PutStrAttr(storage, "question", m_question, !m_question.empty());
}

void TGameScreenQuit::BeforeShow(const IParamCollectionPtr& params)
{
    TGameScreen::BeforeShow(params);
    // An empty question leaves the label with the text it already has.
    if (m_question.empty())
        return;
    if (IWidgetPtr label = GetWidget("label_question"))
        label->SetPropertyValue("text", TVariant(m_question));
}

void TGameScreenQuit::HideGameScreenEvent(const std::string& name, const IParamCollectionPtr& params)
{
    TGameScreen::HideGameScreenEvent(name, params);
    if (IEnginePtr engine = GetEngine())
        engine->Close();
}

void TGameScreenQuit::ProcessEvent(const IWidgetPtr& sender, std::int32_t event, const IParamCollectionPtr& params)
{
    TGameScreen::ProcessEvent(sender, event, params);
    if (event != ce_ButtonClick || !sender)
        return;
    const std::string name = sender->GetName();
    if (name == "button_exit") {
        if (IEnginePtr engine = GetEngine())
            engine->Close();
    } else if (name == "button_cancel") {
        if (IGameScreenOwnerPtr game = GetGame())
            game->Hide(SelfAs<IGameScreenSlave>(this), nullptr);
    }
}

void RegisterDialogClasses()
{
    GeneralClasses::AddClass<TGameScreenQueryDialog>("GameScreenQueryDialog");
    GeneralClasses::AddClass<TGameScreenQueryDeleteProfile>("GameScreenQueryDeleteProfile");
    GeneralClasses::AddClass<TGameScreenQuit>("GameScreenQuit");
}
