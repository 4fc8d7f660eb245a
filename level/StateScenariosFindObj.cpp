/*
 * Builds the state chain that takes a found object from zoom in and zoom out, through a short
 * stay, to a flying picture and the record of the discovery. The first state gathers the managers,
 * the object definition and the zoom values that the inherited zoom steps then work from. The
 * flight state has the panel manager supply the flight's figures before the inherited flight
 * starts. The exit needs the widget pointer and the level manager, so both are held until then.
 */
#include "level/StateScenariosFindObj.h"

#include <cmath>

#include "foundation/core/Variant.h"

namespace {

constexpr std::int32_t FindObjStayTime = 200;
constexpr std::int32_t FindObjZ = 700;

}  // namespace

void TStateScenarioFindObj::CreateStructure()
{
    TStateScenarioZoomRotateWidget::CreateStructure();
    m_panelManager.reset();
    m_levelManager.reset();
    m_objectDef.reset();
    m_playSound = true;
    using W = TStateScenarioFindObj;
    AddState("enter", "zoom_in_obj", Bind(&W::EnterStateEnter), Bind(&W::IsCompleteStateTrue), nullptr, nullptr);
    AddState("zoom_in_obj", "zoom_out_obj", [this](TState& s) { EnterStateZoomIn(&s); },
             Bind(&W::ChangeWidgetParams), nullptr, Bind(&W::UpdateStateZoom));
    AddState("zoom_out_obj", "stay_obj", [this](TState& s) { EnterStateZoomOut(&s); },
             Bind(&W::ChangeWidgetParams), nullptr, Bind(&W::UpdateStateZoom));
    // The own time is not restarted: the zoom counts towards the 200 ms.
    AddState("stay_obj", "fly_obj", nullptr, Bind(&W::IsCompleteStateFixedDuration), nullptr, nullptr);
    AddState("fly_obj", "exit", [this](TState& s) { EnterStateMovePicture(&s); }, Bind(&W::IsCompleteStateWaitWidgets),
             nullptr, nullptr);
    AddState("exit", "", [this](TState& s) { EnterStateExit(&s); }, Bind(&W::IsCompleteStateTrue), nullptr, nullptr);
    // The wait is set here rather than on entering "stay_obj". If the two zooms took 150 ms, the
    // stay lasts about 50 ms more; if they took 300 ms, it adds nothing.
    PrepareFixedDurationState(FindObjStayTime);
}

const TWidgetAttributes& TStateScenarioFindObj::AttributeList()
{
    using W = TStateScenarioFindObj;
    static const TWidgetAttributes list(&TStateScenarioZoomRotateWidget::AttributeList(), {
        TAttribute<W, bool>("play_sound").Field(&W::m_playSound).Default(true).Saved(ESaved::WhenChanged),
    });
    return list;
}

void TStateScenarioFindObj::DoLoad(const IHierStoragePtr& storage)
{
    TStateScenarioZoomRotateWidget::DoLoad(storage);
    if (storage)
        AttributeList().Load(*this, storage);
}

void TStateScenarioFindObj::Done()
{
    m_panelManager.reset();
    m_levelManager.reset();
    m_objectDef.reset();
    TStateScenarioZoomRotateWidget::Done();
}

void TStateScenarioFindObj::EnterStateEnter(TState&)
{
    const IGameManagersOwnerPtr screen = GetGameScreen();
    const IItemListPanelWidgetPtr panel = screen ? screen->GetPanelGroup() : nullptr;
    // With no panel the method leaves before the sound and the zoom values. With a panel but no
    // widget, the sound still plays and the rest is skipped.
    if (!panel)
        return;
    if (m_playSound)
        PlaySound("sound_find_object_zoom", false, 0, 0);
    m_panelManager = panel->GetManager();
    m_levelManager = screen->GetLevelManager();
    if (!m_widget || !m_panelManager)
        return;
    m_objectDef = screen->GetObjectDefFromWidget(m_widget);
    m_widget->SetMouseStop(false);
    m_zoomOutX = m_zoomOutY = 1.0;
    m_zoomInX = ScenarioNumber(m_widget, "zoomx", 1.0);
    m_zoomInY = ScenarioNumber(m_widget, "zoomy", 1.0);
    // The factor is raised to 1.43 further down when the zoom itself would hardly show: at least
    // one axis is within 0.01 of its final size and the object is tilted by 10 degrees or less. An
    // object at zoom 1.0 and angle 0 gets 1.43; one at 0.5 on both axes keeps 1.3.
    m_zoomFactor = 1.3;
    // A mirrored object stays mirrored.
    if (m_zoomInX < 0.0)
        m_zoomOutX = -1.0;
    if (m_zoomInY < 0.0)
        m_zoomOutY = -1.0;
    m_widget->SetZ(FindObjZ);
    m_targetAngle = m_panelManager->GetParamOfObjWidget(m_objectDef, "angle");
    m_angle = ScenarioNumber(m_widget, "angle", 0.0);
    if ((std::abs(std::abs(m_zoomInX) - std::abs(m_zoomOutX)) <= 0.01 ||
         std::abs(std::abs(m_zoomInY) - std::abs(m_zoomOutY)) <= 0.01) &&
        std::abs(m_angle) <= 10.0)
        m_zoomFactor = 1.3 * 1.1;
    m_transparencyStep = m_widget->GetTransparentLevel();
    m_targetTransparency = 255;
}

void TStateScenarioFindObj::EnterStateZoomOut(TState* state)
{
    TStateScenarioZoomRotateWidget::EnterStateZoomOut(state);
    // The base has just worked out both rates, so this must follow it. Y takes the size of the x
    // rate but keeps its own direction, which a mirrored axis needs.
    m_zoomRateY = StateScenariosBaseAnim::Signa(m_zoomRateY) * std::abs(m_zoomRateX);
}

void TStateScenarioFindObj::EnterStateMovePicture(TState* state)
{
    if (!m_widget)
        return;
    m_widget->SetTransparentLevel(255);
    const TPoint place = WidgetPlace();
    m_startX = place.X;
    m_startY = place.Y;
    // Must come before the base step, which flies with the move time and end point held in these
    // fields.
    if (m_panelManager)
        m_panelManager->SetFindObjTime(m_objectDef, m_moveTime, m_endX, m_endY);
    if (m_playSound)
        PlaySound("sound_find_object_fly", false, 0, 0);
    TStateScenarioZoomRotateWidget::EnterStateMovePicture(state);
    // The widget is marked dead, but m_widget still points to it: the exit looks up the object and
    // its location through it.
    m_widget->SetDead(true);
}

void TStateScenarioFindObj::EnterStateExit(TState*)
{
    m_panelManager.reset();
    // The weak reference may have expired if the level manager is gone; then nothing is recorded
    // and the scenario simply ends.
    const ILevelManagerPtr level = m_levelManager.lock();
    const IGameManagersOwnerPtr screen = GetGameScreen();
    if (level && screen) {
        ISceneObjectDefPtr object;
        ISceneObjectLocationPtr location;
        screen->GetObjectDefAndLocationFromWidget(m_widget, object, location);
        if (object)
            level->SetAsDiscovered(m_widget, object, location);
    }
    m_levelManager.reset();
    m_objectDef.reset();
    m_gameScreen.reset();
    m_widget.reset();
    m_flyPicture.reset();
    SetDead(true);
}
