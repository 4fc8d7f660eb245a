// TDiaryPageParticipant ("diary_participant_page"): the diary's tab of the case's people. Prepare
// makes one card per participant of the case ("participant_client" or "participant_candidate",
// placed at its slot, a widget path "<client page>/<play button>"); UpdatePage fills the cards'
// category lines, shows the hints of unmatched clients and the play buttons of open levels, or
// the finished page once every client is matched. NeedMatchClient and PrepareMiniGame set up the
// category test on the current client page, which answers through the property "match_client";
// the people of that page and whether their levels are done come from the rule the campaign map's
// hand-over uses too (PagePeople, diary/StoryRead.h).
// Every list membership compares whole ";" entries. The diary drives it only through
// IDiaryPageParticipant; a widget or template the page lacks skips its step.
#pragma once

#include <cstddef>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "model/LevelInterfaces.h"
#include "widgets/core/GroupWidget.h"

// One participant shown: its name, its task's name, the participant, the task of the case and
// the card on the page.
struct TDiaryParticipant {
    std::string Name;
    std::string TaskName;
    IParticipantPtr Participant;
    IUGDTaskPtr Task;
    IWidgetPtr Card;
};

// More category lines than a card shows: the rest of a participant's list is left out.
inline constexpr std::size_t ParticipantMaxCategories = 12;

class TDiaryPageParticipant : public TVisualGroupWidget, public virtual IDiaryPageParticipant {
public:
    // The group's, then "match_client".
    const TWidgetAttributes& Attributes() const override { return AttributeList(); }
    static const TWidgetAttributes& AttributeList();
    // The group's, then the diary and the case let go and the page cleared.
    void Done() override;

    // IDiaryPageParticipant.
    // Kept as a back reference: the diary owns the page.
    void SetDiary(const IGameScreenSelectTaskPtr& diary) override { m_diary = diary; }
    void Prepare(const IUGDCasePtr& storyCase) override;
    void UpdatePage(const IUGDStagePtr& stage, const IUserGameDataPtr& storyData) override;
    bool NeedMatchClient(const std::string& matchedClients) override;
    void PrepareMiniGame() override;
    bool IsEmpty() override { return m_entries.empty(); }
    // The last entry whose task has that name; "" when none.
    std::string GetParticipantByTask(const std::string& taskName) override;
    // The finished page marked dead.
    void ClearPage() override;
    std::string GetCurrentPage() override { return m_currentPage; }
    void SetCurrentPage(const std::string& page) override { m_currentPage = page; }

    // The matched pair, or the choice of the next gift or place scene, as "show_mached_twain".
    void ShowFinishedPage();
    // A won category test: the match recorded through the diary, then the next client's page, or the
    // finished page once every client of the case is matched.
    void MatchClient(const std::string& clientName);

    const std::vector<TDiaryParticipant>& Entries() const { return m_entries; }
    const std::string& GetMatchedClients() const { return m_matchedClients; }

private:
    // The entries let go, "button_skip" hidden and "clear" written on every direct child.
    void ClearEntries();
    void WriteClearOnChildren();
    IWidgetPtr CreateCard(const IParticipantPtr& participant, const IParamCollectionPtr& params);
    // One line per category chosen, each name once and at most ParticipantMaxCategories, all open
    // when the participant's level is done; a list with repeats or more is said once per participant.
    void FillCategories(const TDiaryParticipant& entry, bool levelDone);
    // Whether every client entry is a whole entry of the list.
    bool EveryClientMatched(const std::string& matched) const;
    // Whether the slot's part before its first "/" is the current page's name.
    bool OnCurrentPage(const std::string& slot) const;
    // The child of that name replaced by the widget in the group.
    static void ReplaceChild(const IWidgetPtr& group, const IWidgetPtr& widget);

    std::weak_ptr<IGameScreenSelectTask> m_diary;
    std::string m_matchedClients;
    std::string m_currentPage;
    std::vector<TDiaryParticipant> m_entries;
    IUGDCasePtr m_case;
    std::set<std::string> m_categoriesReported;
};
