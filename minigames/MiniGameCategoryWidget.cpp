/*
 * Runs a matching game in which the player clicks lines on cards and m_test judges each pick. The
 * test is set up and started by writing properties, and each such write goes through Guarded. A
 * right pick that completes the test leads to Win, which adds the test's report to the parameters
 * before the base takes over; Update then waits until the "win" child is gone and hands the client
 * to the diary widget.
 */
#include "minigames/MiniGameCategoryWidget.h"

#include "engine/InputCodes.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/objects/Attributes.h"

const TWidgetAttributes& TMiniGameCategoryWidget::AttributeList()
{
    using W = TMiniGameCategoryWidget;
    using S = std::string;
    using P = TPropertyEntry<W>;
    // The entries with a null second field act when written: "start_play" and "clear" ignore the
    // value, while each write of "test_categories" adds a group to the test.
    static const TWidgetAttributes list(&TMiniGameWidget::AttributeList(), {
        TAttribute<W, S>("diary_widget").Field(&W::m_diaryWidget).Default("../."),
        TAttribute<W, S>("lock_widgets").Field(&W::m_lockWidgets),
        P{"control_categories", nullptr,
          [](W& w, const TVariant& v) {
              w.Guarded("control_categories", [&] { w.m_test.SetControl(VarToStr(v)); });
          }},
        P{"test_categories", nullptr,
          [](W& w, const TVariant& v) { w.Guarded("test_categories", [&] { w.m_test.AddGroup(VarToStr(v)); }); }},
        P{"match_client", nullptr,
          [](W& w, const TVariant& v) { w.Guarded("match_client", [&] { w.MatchClient(VarToStr(v)); }); }},
        P{"start_play", nullptr, [](W& w, const TVariant&) { w.Guarded("start_play", [&] { w.StartPlay(); }); }},
        P{"clear", nullptr, [](W& w, const TVariant&) { w.Guarded("clear", [&] { w.Clear(); }); }},
    });
    return list;
}

void TMiniGameCategoryWidget::DoLoad(const IHierStoragePtr& storage)
{
    TMiniGameWidget::DoLoad(storage);
    if (!storage)
        return;
    AttributeList().Load(*this, storage);
}

void TMiniGameCategoryWidget::Done()
{
    TMiniGameWidget::Done();
    m_test.Reset();
}

void TMiniGameCategoryWidget::Guarded(const char* property, const std::function<void()>& write)
{
    // Every exception stops here and is only reported, so a bad value does not break off the code
    // that writes the property; what the write changed before the throw is not undone.
    try {
        write();
    } catch (...) {
        Diagnostics::Warning("mini-game '" + GetFullName() + "': the write of \"" + property +
                             "\" is dropped: " + Diagnostics::CurrentExceptionText());
    }
}

void TMiniGameCategoryWidget::MatchClient(const std::string& client)
{
    m_test.SetClient(client);
    if (IWidgetPtr hint = GetWidget("../show_minigame_hint_" + client))
        hint->SetPaused(false);
}

void TMiniGameCategoryWidget::StartPlay()
{
    SetActive(true);
    IParamCollectionPtr params = NewParams();
    params->Replace("id", TVariant(GetSuf_ID()));
    params->Replace("control_category", TVariant(m_test.Client()));
    const auto& groups = m_test.Groups();
    // Groups are numbered from 1: two groups give test_category_1 and test_category_2.
    for (std::size_t i = 0; i < groups.size(); ++i)
        params->Replace("test_category_" + std::to_string(i + 1), TVariant(groups[i].Name));
    IWidgetPtr widget = CreateWidget("start_play", params);
    if (!widget)
        return;
    m_widgets->Add(widget);
    PushAnim(widget);
}

void TMiniGameCategoryWidget::Clear()
{
    for (int i = 0; i < m_widgets->GetCount(); ++i) {
        IWidgetPtr child = m_widgets->GetItemsI(i);
        // Children named in "lock_widgets" are spared; m_test is not touched, so the state of the
        // test outlives its widgets.
        if (child && !CategoryRules::IsWholeEntry(m_lockWidgets, child->GetName()))
            child->SetDead(true);
    }
}

bool TMiniGameCategoryWidget::ProcessMouse(std::uint32_t message, TPoint point, std::int32_t buttons)
{
    const bool result = TMiniGameWidget::ProcessMouse(message, point, buttons);
    if (GetActive() && message == MM_LeftDown && GetPickedWidget())
        ClickLine(GetPickedWidget());
    return result;
}

void TMiniGameCategoryWidget::ClickLine(const IWidgetPtr& line)
{
    if (!line)
        return;
    // The line's owner is the group and the group's owner the card; if either link is missing,
    // Pick gets an empty card name.
    const IWidgetPtr group = Supports<IWidget>(line->GetOwner());
    const IWidgetOwnerPtr card = group ? group->GetOwner() : nullptr;
    const std::string cardName = card ? card->GetName() : std::string();
    switch (m_test.Pick(line->GetName(), cardName)) {
    case CategoryRules::TPick::Ignored:
        return;
    case CategoryRules::TPick::Wrong:
        PlayChild(line, "wrong_click");
        return;
    case CategoryRules::TPick::Right:
        PlayChild(line, "succsess_click");
        if (m_test.CheckWin())
            Win(nullptr);
        return;
    }
}

void TMiniGameCategoryWidget::PlayChild(const IWidgetPtr& line, const std::string& name)
{
    const IWidgetCollectionPtr children = line->GetWidgets();
    if (IWidgetPtr child = children ? children->GetItemsK(name) : nullptr)
        child->Play();
}

void TMiniGameCategoryWidget::Win(const IParamCollectionPtr& params)
{
    // A collection given by the caller is extended in place; ClickLine passes null and gets a
    // fresh one.
    IParamCollectionPtr all = params ? params : NewParams();
    const CategoryRules::TWinReport report = m_test.Report();
    all->Replace("client_name", TVariant(report.Client));
    all->Replace("ideal_match_name", TVariant(report.IdealMatch));
    all->Replace("split_slot", TVariant(report.SplitSlot));
    for (std::size_t i = 0; i < report.Candidates.size(); ++i)
        all->Replace("candidate_" + std::to_string(i + 1), TVariant(report.Candidates[i]));
    TMiniGameWidget::Win(all);
}

void TMiniGameCategoryWidget::Update(std::int32_t dt)
{
    TMiniGameWidget::Update(dt);
    if (!GetWin())
        return;
    const IWidgetPtr win = m_widgets->GetItemsK("win");
    // A missing "win" child counts as finished just like a dead one.
    if (win && !win->GetDead())
        return;
    // The diary's answer may take the game off its page.
    const IWidgetPtr self = SelfAs<IWidget>(this);
    // The pointer held in self keeps the game alive through this write, because SetWin below still
    // uses it.
    if (IWidgetPtr diary = GetWidget(m_diaryWidget))
        diary->SetPropertyValue("match_client", TVariant(m_test.Client()));
    // Ends the wait, so the diary is told once per win and not again on each later update.
    SetWin(false);
}
