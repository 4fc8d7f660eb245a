/*
 * Builds two scenarios on the one that waits for its children: a bonus text that flies away and a
 * penalty that blocks the game field for a time. The bonus keeps its storage when loaded and
 * creates its widgets on entering the first state, where its place on the screen decides alignment
 * and side. One widget renders the text and a second carries its image in flight. The penalty
 * blocks the field in its first state and frees it on entering the second.
 */
#include "level/StateScenariosBonuses.h"

#include "foundation/core/EngineConstants.h"
#include "foundation/core/Rounding.h"
#include "foundation/core/Types.h"
#include "foundation/core/Variant.h"
#include "foundation/objects/Attributes.h"
#include "foundation/objects/Params.h"

using namespace EngineGeneralClasses;

namespace {

// Beyond this screen x a bonus text is aligned to the right of the scenario.
constexpr std::int32_t FlyBonusRightEdge = 1366;
// The flying picture starts this long after the text is rendered.
constexpr std::int32_t FlyBonusDelay = 1000;
constexpr std::int32_t FlyBonusMargin = 20;
constexpr std::int32_t FlyBonusDefaultWidth = 400;

}  // namespace

// --- TStateScenarioFlyBonus --------------------------------------------------------------

void TStateScenarioFlyBonus::DoLoad(const IHierStoragePtr& storage)
{
    TStateScenarioWaitWidgetsGameManager::DoLoad(storage);
    // Kept for EnterStateEnter, which lays the text out by the scenario's screen position. Done
    // lets go of it if that step never ran.
    m_storage = storage;
}

void TStateScenarioFlyBonus::Done()
{
    m_storage.reset();
    m_textWidget.reset();
    m_flyingWidget.reset();
    TStateScenarioWaitWidgetsGameManager::Done();
}

void TStateScenarioFlyBonus::EnterStateEnter(TState&)
{
    // Taken out of the field, so a second entry without a new load builds nothing.
    const IHierStoragePtr storage = std::move(m_storage);
    m_storage.reset();
    if (!storage)
        return;
    const std::int32_t width = GetIntAttr(storage, "width", FlyBonusDefaultWidth);
    const std::int32_t height = GetIntAttr(storage, "height", 40);
    // The screen origin in the children's coordinates: -origin.X is the scenario's screen x.
    const TPoint origin = ScreenToWidgetOwner(TPoint{0, 0});
    std::int32_t x = 0;
    std::int32_t y = -50;
    std::string align;
    // The difference is the screen x of the text's right edge. For a scenario at 1000, origin.X is
    // -1000 and a width of 400 gives 1400, beyond 1366, so x becomes -400 and the text ends where
    // the scenario stands. At 900 the edge is 1300 and x stays 0.
    if (SubSaturate32(width, origin.X) > FlyBonusRightEdge) {
        align = GetStrAttr(storage, "textalign", "right");
        x = SubSaturate32(0, width);
        if (GetBoolAttr(storage, "push_down_in_right", false))
            y = -10;
    } else {
        align = GetStrAttr(storage, "textalign", "left");
    }
    const IParamCollectionPtr params = TAbstractObject::Create<TParamCollection>();
    params->Replace("textalign", TVariant(align));
    params->Replace("x1", TVariant(x));
    params->Replace("x2", TVariant(GetIntAttr(storage, "endposx", x)));
    params->Replace("width", TVariant(width));
    params->Replace("height", TVariant(height));
    params->Replace("y1", TVariant(y));
    // Without an end attribute y changes by 50: from -50 to -100, or from -10 to -60.
    params->Replace("y2", TVariant(GetIntAttr(storage, "endposy", SubSaturate32(y, 50))));
    params->Replace("text", TVariant(GetStrAttr(storage, "text", "")));
    params->Replace("font", TVariant(GetStrAttr(storage, "font", "")));
    params->Replace("drawmode", TVariant(GetStrAttr(storage, "drawmode", "copyrect")));
    params->Replace("color", TVariant(static_cast<std::int32_t>(ColorToARGB(GetColorAttr(storage, "color", 0)))));

    const IWidgetPtr self = SelfAs<IWidget>(this);
    // Created first, because the flying widget takes its image; without it there is nothing to
    // fly.
    m_textWidget = AddWidget(self, "gamefield_fly_bonus_text", params, false);
    if (!m_textWidget)
        return;
    m_flyingWidget = AddWidget(self, "gamefield_fly_bonus", params, true);
    if (m_flyingWidget) {
        m_flyingWidget->SetPropertyValue("currenttime", TVariant(-FlyBonusDelay));
        m_flyingWidget->SetPropertyValue("surface", TVariant(IInterfacePtr(m_textWidget->GetImage())));
    }
    // In doubles: a hostile width cannot overflow.
    const double pull = static_cast<double>(m_textWidget->GetWidth()) + FlyBonusMargin;
    if (m_textWidget->GetAnchorLeft() + pull > DV_ScreenWidth)
        m_textWidget->SetAnchorLeft(m_textWidget->GetAnchorLeft() - pull);
    // Only its picture lives on, in the flying widget.
    m_textWidget->SetDead(true);
}

// --- TStateScenarioPenalty ---------------------------------------------------------------

void TStateScenarioPenalty::CreateStructure()
{
    TStateScenarioWaitWidgetsGameManager::CreateStructure();
    m_duration = 0;
}

const TWidgetAttributes& TStateScenarioPenalty::AttributeList()
{
    using W = TStateScenarioPenalty;
    static const TWidgetAttributes list(&TStateScenarioWaitWidgetsGameManager::AttributeList(), {
        TAttribute<W, std::int32_t>("duration").Field(&W::m_duration).Saved(ESaved::WhenChanged),
    });
    return list;
}

void TStateScenarioPenalty::DoLoad(const IHierStoragePtr& storage)
{
    TStateScenarioWaitWidgetsGameManager::DoLoad(storage);
    if (storage)
        AttributeList().Load(*this, storage);
}

void TStateScenarioPenalty::EnterStateEnter(TState&)
{
    if (const IGameManagersOwnerPtr screen = GetGameScreen())
        screen->SetBlockGameField(true);
    // "enter" completes by its fixed duration, so the loaded time has to be set on entry.
    PrepareFixedDurationState(m_duration);
}

void TStateScenarioPenalty::EnterStateExit(TState& state)
{
    // Runs on entering "wait_widgets", so the field is free once the duration is over, even if
    // children are still running. The base step then puts those children on the wait list.
    if (const IGameManagersOwnerPtr screen = GetGameScreen())
        screen->SetBlockGameField(false);
    TStateScenarioWaitWidgetsGameManager::EnterStateExit(state);
}
