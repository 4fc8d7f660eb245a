/*
 * Builds a card for each usable participant of a case and keeps the result in m_entries, which the
 * other steps walk: the category lines, the play buttons, the category test and the finished page.
 * SetDiary has to come before Prepare, which gets the participants through the diary, and
 * SetCurrentPage before the steps that pick entries by page. NeedMatchClient remembers the matched
 * clients and brings up the page of a client still to match, and PrepareMiniGame hands the names
 * and categories to that page. A won test comes back through MatchClient, which asks
 * NeedMatchClient again and otherwise refreshes the page or finishes it.
 */
#include "diary/DiaryPageParticipant.h"
#include "diary/StoryRead.h"

#include "foundation/core/Diagnostics.h"
#include "widgets/core/AttributeDeclarations.h"
#include "widgets/core/GameScreenInterfaces.h"

namespace ParticipantPage {
namespace {

// Whether the name is one whole ";" entry of the list (exact case), never a part of one.
bool HasWholeEntry(const std::string& list, const std::string& name)
{
    // In the list "Anna;Bea" the name "Bea" is found but "Ann" is not, which a plain substring
    // search would get wrong.
    for (const std::string& piece : StoryPieces(list))
        if (piece == name)
            return true;
    return false;
}

// The part after the first "/"; the whole slot when it has none.
std::string AfterFirstSlash(const std::string& slot)
{
    // Only the first slash counts: "page/candidate2" gives "candidate2", and "a/b/c" gives "b/c".
    const std::size_t slash = slot.find('/');
    return slash == std::string::npos ? slot : slot.substr(slash + 1);
}

bool IsClient(const TDiaryParticipant& entry)
{
    return entry.Participant && entry.Participant->GetIsClient();
}

std::string SlotOf(const TDiaryParticipant& entry)
{
    return entry.Participant ? entry.Participant->GetSlot() : std::string();
}

IWidgetPtr CardOwner(const TDiaryParticipant& entry)
{
    // Prepare adds a card to the owner of its slot, and callers treat the owner found here as the
    // client page: NeedMatchClient shows it and PrepareMiniGame writes the test's properties on
    // it.
    return entry.Card ? Supports<IWidget>(entry.Card->GetOwner()) : nullptr;
}

std::vector<IUGDTaskPtr> TasksOf(const IUGDStagePtr& stage)
{
    // Null tasks are left out, so callers use the result without checking each pointer. A null
    // stage or a stage without a task list gives an empty vector.
    std::vector<IUGDTaskPtr> tasks;
    const IUGDTaskCollectionPtr list = stage ? stage->GetTasks() : nullptr;
    for (int i = 0; list && i < list->GetCount(); ++i)
        if (IUGDTaskPtr task = list->GetItems(TVariant(std::int32_t{i})))
            tasks.push_back(std::move(task));
    return tasks;
}

void ShowChild(const IWidgetPtr& widget, bool visible)
{
    if (widget)
        widget->SetVisible(visible);
}

}  // namespace
}  // namespace ParticipantPage

using namespace ParticipantPage;

const TWidgetAttributes& TDiaryPageParticipant::AttributeList()
{
    using W = TDiaryPageParticipant;
    // Writing this property on the page reports a won test and runs MatchClient at once.
    // PrepareMiniGame writes a property of the same name on the card's owner, where it names the
    // client to be matched.
    static const TWidgetAttributes list(&TVisualGroupWidget::AttributeList(), {
        TPropertyEntry<W>{"match_client", nullptr, [](W& w, const TVariant& v) { w.MatchClient(VarToStr(v)); }},
    });
    return list;
}

void TDiaryPageParticipant::Done()
{
    // The group's Done runs while the entries still hold their cards; the references are let go
    // after it. m_matchedClients, m_currentPage and m_categoriesReported keep their values.
    TVisualGroupWidget::Done();
    m_diary.reset();
    m_case.reset();
    m_entries.clear();
}

// ---- preparing the cards

void TDiaryPageParticipant::WriteClearOnChildren()
{
    const IWidgetCollectionPtr children = GetWidgets();
    for (int i = 0; children && i < children->GetCount(); ++i)
        if (const IWidgetPtr child = children->GetItemsI(i))
            child->SetPropertyValue("clear", TVariant(""));
}

void TDiaryPageParticipant::ClearEntries()
{
    m_entries.clear();
    ShowChild(GetWidget("button_skip"), false);
    WriteClearOnChildren();
}

void TDiaryPageParticipant::ReplaceChild(const IWidgetPtr& group, const IWidgetPtr& widget)
{
    // A missing group or a null widget returns before anything is removed, so a failed creation
    // leaves the old child in place.
    const IWidgetCollectionPtr children = group ? group->GetWidgets() : nullptr;
    if (!children || !widget)
        return;
    // The namesake is marked and removed before the new widget is added. In the other order the
    // lookup by name could meet the new widget, and without the removal two children would share
    // one name.
    if (const IWidgetPtr namesake = children->GetItemsK(widget->GetName())) {
        namesake->SetDead(true);
        children->RemoveDeadWidgets();
    }
    children->Add(widget);
}

IWidgetPtr TDiaryPageParticipant::CreateCard(const IParticipantPtr& participant, const IParamCollectionPtr& params)
{
    // The collection comes from the caller and already holds "slot"; the card's own values are
    // added to it before the template is made.
    params->Replace("name", TVariant(participant->GetName()));
    params->Replace("participant_avatar", TVariant(participant->GetAvatarName()));
    params->Replace("participant_caption", TVariant(participant->GetCaption()));
    params->Replace("participant_desc", TVariant(participant->GetDescription()));
    return CreateWidget(participant->GetIsClient() ? "participant_client" : "participant_candidate", params);
}

void TDiaryPageParticipant::Prepare(const IUGDCasePtr& storyCase)
{
    // The old entries go first, so a second Prepare does not add the new case's people to those of
    // the last one.
    ClearEntries();
    m_case = storyCase;
    const IGameScreenSelectTaskPtr diary = m_diary.lock();
    // A shorter task list leaves the remaining participants without a task.
    for (const TCasePerson& person : CasePeople(diary ? diary->GetParticipantsCollection() : nullptr, storyCase)) {
        auto params = TAbstractObject::Create<TParamCollection>();
        params->Replace("slot", TVariant(person.Participant->GetSlot()));
        // A participant whose card cannot be made, or whose slot is not on the page, gets no
        // entry. Such a participant then takes no part in the matching, the play buttons or the
        // finished page.
        const IWidgetPtr card = CreateCard(person.Participant, params);
        if (!card)
            continue;
        const IWidgetPtr slot = GetWidget(person.Participant->GetSlot());
        if (!slot)
            continue;
        // The slot widget marks the position: the card copies its anchors and joins the same
        // group, so both are measured from the same parent.
        card->SetAnchorLeft(slot->GetAnchorLeft());
        card->SetAnchorTop(slot->GetAnchorTop());
        const IUGDTaskPtr task = LastTaskNamed(storyCase, person.TaskName);
        ReplaceChild(Supports<IWidget>(slot->GetOwner()), card);
        m_entries.push_back({person.Name, person.TaskName, person.Participant, task, card});
    }
}

bool TDiaryPageParticipant::OnCurrentPage(const std::string& slot) const
{
    return SlotPage(slot) == m_currentPage;
}

// ---- the page brought up to date

void TDiaryPageParticipant::FillCategories(const TDiaryParticipant& entry, bool levelDone)
{
    if (!entry.Participant || !entry.Card)
        return;
    const std::vector<std::string> chosen = StoryPieces(entry.Participant->GetChosenCategories());
    const IEventHandlerPtr handler = GetEventHandler();
    const IGameScreenOwnerPtr game = handler ? handler->GetGame() : nullptr;
    // The captions come from the game's "categories" parameter, reached through the event handler.
    // If a link of that chain is missing, the lines are still made, with empty captions.
    const ICategoryCollectionPtr categories = game ? VarSupports<ICategoryCollection>(game->GetParam("categories")) : nullptr;
    const IWidgetPtr group = entry.Card->GetWidget("category");
    const IWidgetCollectionPtr lines = group ? group->GetWidgets() : nullptr;
    if (!lines)
        return;
    // The lines of the last update are removed before new ones are made, since this runs again at
    // each UpdatePage that does not end in the finished page.
    for (int i = 0; i < lines->GetCount(); ++i)
        if (const IWidgetPtr line = lines->GetItemsI(i))
            line->SetDead(true);
    lines->RemoveDeadWidgets();
    lines->Clear();
    const std::vector<std::string> openList = StoryPieces(entry.Participant->GetOpenCategories());
    const std::set<std::string> open(openList.begin(), openList.end());
    std::set<std::string> shown;
    std::size_t repeated = 0;
    std::int32_t made = 0;
    for (const std::string& name : chosen) {
        // Names past the limit still go into the set, so its size is the full number of different
        // names for the warning. For "a;b;a" the set holds 2 names and repeated is 1.
        if (!shown.insert(name).second) {
            ++repeated;
            continue;
        }
        if (shown.size() > ParticipantMaxCategories)
            continue;
        // A category missing from the list gives a line without a caption.
        const ICategoryPtr category = categories ? categories->GetItems(TVariant(name)) : nullptr;
        auto params = TAbstractObject::Create<TParamCollection>();
        params->Replace("name", TVariant(name));
        params->Replace("category", TVariant(category ? category->GetCaption() : std::string()));
        // The offset follows the lines really made, not the place in the list: the first three
        // stand at 0, 30 and 60, and a line that could not be created leaves no gap.
        params->Replace("anchor_top", TVariant(30 * made));
        const IWidgetPtr line = CreateWidget("category", params);
        if (!line)
            continue;
        ++made;
        lines->Add(line);
        if (levelDone || open.count(name) != 0)
            if (const IWidgetPtr shine = line->GetWidget("open"))
                shine->Play();
    }
    // With 14 different names, beyond is 14 - 12 = 2. The insert is evaluated only when there is
    // something to report, so a participant is not marked as reported by a list that fits.
    const std::size_t beyond = shown.size() > ParticipantMaxCategories ? shown.size() - ParticipantMaxCategories : 0;
    if ((repeated > 0 || beyond > 0) && m_categoriesReported.insert(entry.Name).second)
        Diagnostics::Warning("participant '" + entry.Name + "': \"categories\" lists " + std::to_string(repeated) +
                             " repeated name(s) and " + std::to_string(shown.size()) + " different ones; the card shows each once, at most " +
                             std::to_string(ParticipantMaxCategories));
}

bool TDiaryPageParticipant::EveryClientMatched(const std::string& matched) const
{
    // With no client among the entries the loop finds nothing unmatched and the answer is true.
    for (const TDiaryParticipant& entry : m_entries)
        if (IsClient(entry) && !HasWholeEntry(matched, entry.Name))
            return false;
    return true;
}

void TDiaryPageParticipant::UpdatePage(const IUGDStagePtr& stage, const IUserGameDataPtr& storyData)
{
    // The matched list is read from the game data passed in, not from m_matchedClients. Without
    // game data it is empty, so no client counts as matched.
    const std::string matched = storyData ? storyData->GetMatchedClients() : std::string();
    bool allMatched = true;
    for (const TDiaryParticipant& entry : m_entries) {
        if (!IsClient(entry))
            continue;
        allMatched = allMatched && HasWholeEntry(matched, entry.Name);
        if (!allMatched && OnCurrentPage(SlotOf(entry)))
            ShowChild(GetWidget("choose_hint_" + entry.Name), true);
    }
    // Also reached when the entries hold no client at all. The "clear" write comes before the
    // finished page is made, so the new widget does not receive it.
    if (allMatched) {
        WriteClearOnChildren();
        ShowFinishedPage();
        return;
    }
    // The play buttons are hidden first, and the loop below shows again those whose task in this
    // stage is not completed. Without this a button would stay visible after its level was done.
    for (const char* button : {"client", "candidate1", "candidate2", "candidate3"})
        ShowChild(GetWidget(button), false);
    const std::vector<IUGDTaskPtr> stageTasks = TasksOf(stage);
    for (const TDiaryParticipant& entry : m_entries) {
        // The level is read where the category test reads it, and no task is written: a name a later
        // stage uses again keeps that stage's level open until it is played.
        FillCategories(entry, LevelDone(m_case, stage, entry.TaskName));
        // The categories are filled before this check, so a participant without a task still gets
        // the lines on the card.
        if (entry.TaskName.empty())
            continue;
        for (const IUGDTaskPtr& task : stageTasks) {
            if (task->GetName() != entry.TaskName || task->GetCompleted() || !entry.Card)
                continue;
            // The button is looked up on this page by the part of the slot after the slash, and it
            // carries the task name. Entries of all client pages pass here, so if two open ones
            // share a button name, the later task stays on it.
            if (const IWidgetPtr button = GetWidget(AfterFirstSlash(SlotOf(entry)))) {
                button->SetVisible(true);
                button->SetEnabled(true);
                button->SetPropertyValue("task", TVariant(entry.TaskName));
            }
        }
    }
}

// ---- the category test

bool TDiaryPageParticipant::NeedMatchClient(const std::string& matchedClients)
{
    // Stored before the early return, so the list is remembered even when the page has no entries.
    // MatchClient appends the next match to it.
    m_matchedClients = matchedClients;
    if (m_entries.empty())
        return false;
    // The people the page drew, taken by the rule the map's hand-over uses too.
    std::vector<TCasePerson> drawn;
    // These pointers lead into m_entries, so the vector must not be changed while this method
    // runs.
    std::vector<const TDiaryParticipant*> onPage;
    for (const TDiaryParticipant& entry : m_entries) {
        drawn.push_back({entry.Name, entry.TaskName, entry.Participant});
        if (OnCurrentPage(SlotOf(entry)))
            onPage.push_back(&entry);
    }
    const IUGDStagePtr stage = m_case && m_case->GetStages() ? m_case->GetCurrentStage() : nullptr;
    const TPageMatch match = PageMatch(PagePeople(drawn, m_case, stage, m_currentPage), matchedClients);
    // Each client still to match shows her page in turn, every other child hidden: the last one stays.
    for (const TDiaryParticipant* entry : onPage) {
        if (!IsClient(*entry) || HasWholeEntry(matchedClients, entry->Name))
            continue;
        if (const IWidgetPtr clientPage = CardOwner(*entry)) {
            const IWidgetCollectionPtr children = GetWidgets();
            for (int i = 0; children && i < children->GetCount(); ++i)
                ShowChild(children->GetItemsI(i), false);
            // The loop above hides the client page too if it is a direct child, so it has to be
            // shown after the loop.
            clientPage->SetVisible(true);
        }
    }
    // The result comes from PageMatch alone. The page switch above happens whether or not a test
    // is due.
    return match.Due;
}

void TDiaryPageParticipant::PrepareMiniGame()
{
    // Holds the page of the last client met, so this relies on a client standing before her
    // candidates in m_entries. For Ann (client), Bob, Cid, Ann's page gets "match_client" Ann,
    // then "test_categories" Bob and Cid. Candidates met before a client, or after one whose card
    // has no owner, are skipped.
    IWidgetPtr game;
    for (const TDiaryParticipant& entry : m_entries) {
        if (!OnCurrentPage(SlotOf(entry)))
            continue;
        if (IsClient(entry)) {
            game = CardOwner(entry);
            if (game) {
                game->SetPropertyValue("match_client", TVariant(entry.Name));
                game->SetPropertyValue("control_categories", TVariant(entry.Participant->GetChosenCategories()));
            }
        } else if (game) {
            game->SetPropertyValue("test_categories", TVariant(entry.Name));
        }
    }
    // Starting is a second pass, so a client page has received its client, categories and
    // candidates before "start_play" is written.
    for (const TDiaryParticipant& entry : m_entries)
        if (OnCurrentPage(SlotOf(entry)) && IsClient(entry))
            if (const IWidgetPtr owner = CardOwner(entry))
                owner->SetPropertyValue("start_play", TVariant(std::int8_t{1}));
}

void TDiaryPageParticipant::MatchClient(const std::string& clientName)
{
    try {
        const IGameScreenSelectTaskPtr diary = m_diary.lock();
        // The match is recorded first because UpdatePage below reads the matched clients back from
        // the diary's game data.
        if (diary)
            diary->AddMatchedClient(clientName);
        // With "Ann" stored and Bea just matched this gives "Ann;Bea". NeedMatchClient stores the
        // longer list, so the next match builds on it.
        const std::string matched = m_matchedClients + ";" + clientName;
        if (NeedMatchClient(matched))
            return;
        // The finished page tells every client matched: while a client of the case still waits (the
        // story has moved on to her page), her page is brought up to date instead.
        if (EveryClientMatched(matched))
            ShowFinishedPage();
        else
            UpdatePage(m_case && m_case->GetStages() ? m_case->GetCurrentStage() : nullptr,
                       diary ? diary->GetUserGameData() : nullptr);
    } catch (...) {
        // An exception from any step above ends here as a warning instead of reaching whoever
        // wrote the property. Steps already finished are not undone.
        Diagnostics::Warning("diary page '" + GetFullName() + "': the match of client \"" + clientName +
                             "\" is dropped: " + Diagnostics::CurrentExceptionText());
    }
}

// ---- the finished page

void TDiaryPageParticipant::ShowFinishedPage()
{
    if (m_entries.empty())
        return;
    std::string client;
    std::string idealMatch;
    int clients = 0;
    // With several clients or ideal matches among the entries, the last of each is kept. The
    // number of clients decides below whether the hint may show.
    for (const TDiaryParticipant& entry : m_entries) {
        if (IsClient(entry)) {
            client = entry.Name;
            ++clients;
        } else if (entry.Participant && entry.Participant->GetIsIdealMatch()) {
            idealMatch = entry.Name;
        }
    }
    const IGameScreenSelectTaskPtr diary = m_diary.lock();
    const IUserGameDataPtr storyData = diary ? diary->GetUserGameData() : nullptr;
    bool compare = false;
    bool giftPending = false;
    bool placePending = false;
    std::string scene;
    std::vector<std::string> open;
    const IUGDStagePtr stage = m_case && m_case->GetStages() ? m_case->GetCurrentStage() : nullptr;
    // One task with "scenename2" is enough for the comparison, whatever the others say. Among gift
    // tasks, and likewise place tasks, the last sets its pending flag, while the scene and the
    // open list come from the last task of either kind, completed or not.
    for (const IUGDTaskPtr& task : TasksOf(stage)) {
        const std::string selectScene = StoryParamText(task, "select_scene", "");
        if (!StoryParamText(task, "scenename2", "").empty()) {
            compare = true;
        } else if (selectScene == "gift" || selectScene == "place") {
            (selectScene == "gift" ? giftPending : placePending) = !task->GetCompleted();
            scene = StoryParamText(task, "scenename", "");
            open = StoryPieces(!storyData ? std::string()
                          : selectScene == "gift" ? storyData->GetOpenGiftList()
                                                  : storyData->GetOpenPlaceList());
        }
    }
    auto params = TAbstractObject::Create<TParamCollection>();
    params->Replace("client", TVariant(client));
    params->Replace("hint_visible", TVariant(false));
    // The order sets the priority: the comparison, then a pending gift or place whose scene is
    // already fixed, then the choice between open scenes. If none applies, only "client" and
    // "hint_visible" are passed.
    if (compare) {
        params->Replace("image_top", TVariant(client));
        params->Replace("image_bottom", TVariant(idealMatch));
        params->Replace("need_compare", TVariant(true));
        params->Replace("text_top", TVariant("%diary_compare_participants%"));
        params->Replace("show_bottom_img", TVariant(true));
        params->Replace("show_bottom_img_text", TVariant(false));
    } else if ((giftPending || placePending) && !scene.empty()) {
        // A scene named "park" gives the text "%label_scene_park%".
        params->Replace("text_top", TVariant("%label_scene_" + scene + "%"));
        params->Replace("image_top", TVariant(scene));
        params->Replace("show_bottom_img", TVariant(false));
        params->Replace("show_bottom_img_text", TVariant(false));
    } else if (giftPending || placePending) {
        params->Replace("hint_visible", TVariant(clients == 1));
        params->Replace("show_bottom_img", TVariant(true));
        params->Replace("show_bottom_img_text", TVariant(true));
        // The choice shows the first two open scenes. With fewer than two, the images and texts
        // are not set, though the bottom image flags above still are. If both kinds are pending,
        // the hint text is the one for a place.
        if (open.size() >= 2) {
            params->Replace("image_top", TVariant(open[0]));
            params->Replace("image_bottom", TVariant(open[1]));
            params->Replace("text_top", TVariant("%label_scene_" + open[0] + "%"));
            params->Replace("text_bottom", TVariant("%label_scene_" + open[1] + "%"));
            params->Replace("hint_text",
                            TVariant(placePending ? "%diary_select_place_scene%" : "%diary_select_place_gift%"));
        }
    }
    if (const IWidgetPtr finished = CreateWidget("show_mached_twain", params))
        ReplaceChild(SelfAs<IWidget>(this), finished);
}

void TDiaryPageParticipant::ClearPage()
{
    // Unlike ReplaceChild, this does not call RemoveDeadWidgets, so the widget is only marked
    // here.
    if (const IWidgetPtr finished = GetWidget("show_mached_twain"))
        finished->SetDead(true);
}

std::string TDiaryPageParticipant::GetParticipantByTask(const std::string& taskName)
{
    std::string name;
    // Participants without a task have an empty TaskName, so an empty argument is refused;
    // otherwise it would match one of them.
    for (const TDiaryParticipant& entry : m_entries)
        if (!taskName.empty() && entry.TaskName == taskName)
            name = entry.Name;
    return name;
}
