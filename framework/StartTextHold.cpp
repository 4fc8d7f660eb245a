/*
 * Makes the start text and keeps a list of held widgets with their earlier pause state, which
 * Release puts back.
 */
#include "framework/StartTextHold.h"

#include <algorithm>
#include <utility>

#include "foundation/core/Variant.h"
#include "foundation/objects/Params.h"
#include "framework/GameScreen.h"

IWidgetPtr TStartTextHold::MakeText(TGameScreen& screen, const std::string& templ, const std::string& key)
{
    if (key.empty())
        return nullptr;
    const IParamCollectionPtr params = TAbstractObject::Create<TParamCollection>();
    params->Replace("text", TVariant("%" + key + "%"));
    return screen.CreateWidget(templ, params);
}

void TStartTextHold::Hold(const IWidgetPtr& widget)
{
    // Holding a widget twice would record the pause set by the first hold, and Release would leave
    // it paused.
    if (!widget || std::any_of(m_held.begin(), m_held.end(), [&](const THeld& held) { return held.Widget == widget; }))
        return;
    m_held.push_back(THeld{widget, widget->GetPaused()});
    widget->SetPaused(true);
    widget->SetMouseStop(false);
}

void TStartTextHold::Release()
{
    // The list is emptied before any widget is touched, so a second Release changes nothing.
    for (const THeld& held : std::exchange(m_held, {})) {
        held.Widget->SetPaused(held.Paused);
        held.Widget->SetMouseStop(true);
    }
}
