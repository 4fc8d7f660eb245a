/*
 * Runs the gallery by tying each target to one child widget by name: while that child exists the
 * target keeps its state, and Update moves it on once the child is gone. The "time" child paces
 * the game in the same way, its absence being the signal to make a new one and bring out a target.
 * ProcessMouse maps the picked child back to a target and reports a hit or a miss to m_gallery,
 * which holds the score and the period that the next "time" child receives.
 */
#include "minigames/ShootingGalleryWidget.h"

#include <algorithm>

#include "engine/InputCodes.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/objects/Attributes.h"
#include "foundation/storage/HierStorage.h"

using GalleryRules::TTarget;
using GalleryRules::TTargetState;

const TWidgetAttributes& TShootingGalleryWidget::AttributeList()
{
    using W = TShootingGalleryWidget;
    static const TWidgetAttributes list(&TMiniGameWidget::AttributeList(), {
        TStoredEntry<W>{"time",
                        [](W& w, const IHierStoragePtr& s) {
                            using namespace EngineGeneralClasses;
                            // "delta" and "maxscore" have no entries of their own; they are read
                            // here because Reset takes all three values together.
                            w.m_gallery.Reset(GetIntAttr(s, "time", 500), GetFloatAttr(s, "delta", 1.0),
                                              GetIntAttr(s, "maxscore", 10));
                        },
                        nullptr},
        TStoredEntry<W>{"targetcount", [](W& w, const IHierStoragePtr& s) { w.LoadTargets(s); }, nullptr},
    });
    return list;
}

void TShootingGalleryWidget::DoLoad(const IHierStoragePtr& storage)
{
    TMiniGameWidget::DoLoad(storage);
    if (!storage)
        return;
    AttributeList().Load(*this, storage);
    SetActive(true);
    m_shotName = "NONE_WIDGET";
}

void TShootingGalleryWidget::LoadTargets(const IHierStoragePtr& storage)
{
    using namespace EngineGeneralClasses;
    std::int32_t count = std::max(0, GetIntAttr(storage, "targetcount", 0));
    if (count > MaxTargets) {
        Diagnostics::Warning("mini-game '" + GetFullName() + "': \"targetcount\" = " + std::to_string(count) +
                             " is more than " + std::to_string(MaxTargets) + "; only " +
                             std::to_string(MaxTargets) + " targets are read");
        count = MaxTargets;
    }
    m_gallery.Targets.assign(static_cast<std::size_t>(count), TTarget{});
    for (std::int32_t i = 0; i < count; ++i) {
        TTarget& target = m_gallery.Targets[static_cast<std::size_t>(i)];
        // A missing "target" entry leaves a default target in its place, so the later ones keep
        // their index.
        if (IHierStoragePtr element = storage->GetElement("target", i)) {
            target.Name = GetStrAttr(element, "name", "");
            target.Cost = GetIntAttr(element, "cost", 1);
            target.Init = GetStrAttr(element, "init", "null_widget");
            target.Idle = GetStrAttr(element, "idle", "null_widget");
            target.Dead = GetStrAttr(element, "dead", "null_widget");
            target.Leave = GetStrAttr(element, "leave", "null_widget");
        }
    }
}

void TShootingGalleryWidget::Done()
{
    m_gallery.Targets.clear();
    TMiniGameWidget::Done();
}

void TShootingGalleryWidget::KillChild(const std::string& name)
{
    if (IWidgetPtr child = m_widgets->GetItemsK(name)) {
        child->SetDead(true);
        m_widgets->RemoveDeadWidgets();
    }
}

void TShootingGalleryWidget::ChangeState(TTarget& target, TTargetState state)
{
    target.State = state;
    // A free target shows nothing, so it needs no new child and its last child name simply stays
    // behind.
    if (state == TTargetState::Free)
        return;
    IWidgetOwnerPtr owner = Owner();
    const TPoint cursor = owner ? owner->GetCursorPos() : TPoint{};
    KillChild(target.CurrentWidget);
    IParamCollectionPtr params = NewParams();
    params->Replace("name", TVariant(target.Name));
    // The cursor is made relative to the widget's anchor: cursor 500 with anchor 100 gives 500 −
    // 100 + 171 = 571. The sum is done in 64 bits so that it cannot overflow on the way.
    params->Replace("mouse_x",
                    TVariant(static_cast<std::int32_t>(std::int64_t{cursor.X} - TruncSaturate32(m_anchorLeft) +
                                                       MouseXOffset)));
    params->Replace("mouse_y", TVariant(static_cast<std::int32_t>(std::int64_t{cursor.Y} - TruncSaturate32(m_anchorTop))));
    // When no widget can be made, CurrentWidget still names the child killed above, so the next
    // Update finds nothing and moves the target on: a state without a widget is passed over.
    if (IWidgetPtr widget = CreateWidget(target.Template(state), params)) {
        m_widgets->Add(widget);
        target.CurrentWidget = widget->GetName();
    }
}

void TShootingGalleryWidget::Update(std::int32_t dt)
{
    TMiniGameWidget::Update(dt);
    for (TTarget& target : m_gallery.Targets) {
        if (!m_widgets->GetItemsK(target.CurrentWidget))
            ChangeState(target, GalleryRules::After(target.State));
    }
    if (IWidgetPtr score = m_widgets->GetItemsK("score"))
        score->SetPropertyValue("text", TVariant(m_gallery.Score()));
    // One period is the lifetime of the "time" child; while it lives, or while the game is
    // inactive, no target is brought out.
    if (m_widgets->GetItemsK("time") || !GetActive())
        return;
    IParamCollectionPtr params = NewParams();
    // The period is handed over when the timer is made, so a hit or a miss changes the next period
    // and not the running one.
    params->Replace("time", TVariant(m_gallery.PeriodParam()));
    if (IWidgetPtr timer = CreateWidget("time", params)) {
        m_widgets->Add(timer);
    }
    const std::int32_t index = m_gallery.SpawnIndex();
    if (index >= 0)
        ChangeState(m_gallery.Targets[static_cast<std::size_t>(index)], TTargetState::Init);
}

bool TShootingGalleryWidget::ProcessMouse(std::uint32_t message, TPoint point, std::int32_t buttons)
{
    const bool result = TMiniGameWidget::ProcessMouse(message, point, buttons);
    const IWidgetPtr& picked = GetPickedWidget();
    const std::int32_t index = picked ? m_gallery.Number(picked->GetName()) : -1;
    if (!GetActive() || message != MM_LeftDown)
        return result;
    // The previous shot is removed first, so quick presses replace the "shoot" animation instead
    // of piling it up.
    KillChild(m_shotName);
    if (IWidgetPtr shot = CreateWidget("shoot", NewParams())) {
        m_widgets->Add(shot);
        m_shotName = shot->GetName();
    }
    // A press on no target arrives as −1 and goes through the same check as a target that cannot
    // be shot at the moment; a refusal is a miss.
    if (!m_gallery.Shootable(index)) {
        m_gallery.Miss();
        return result;
    }
    // The dead animation is started before the hit is counted, so the winning shot shows it too.
    ChangeState(m_gallery.Targets[static_cast<std::size_t>(index)], TTargetState::Dead);
    if (m_gallery.Hit(index))
        Win(nullptr);
    return result;
}

TStrArray TShootingGalleryWidget::NeededTemplates() const
{
    TStrArray names = TMiniGameWidget::NeededTemplates();
    names.insert(names.end(), {"time", "shoot"});
    // These names come from the loaded data, so the list is complete only after LoadTargets; a
    // template shared by targets is listed more than once.
    for (const GalleryRules::TTarget& target : m_gallery.Targets)
        for (const std::string* name : {&target.Init, &target.Idle, &target.Leave, &target.Dead})
            if (!name->empty() && *name != "null_widget")
                names.push_back(*name);
    return names;
}
