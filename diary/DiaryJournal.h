// TDiaryJournal ("diary_journal"): the diary's tab of the story notes, two to a double page. A note
// is the name of a widget template: showing a note makes that template's widget (with the
// parameter "name") on "left_page" or "right_page", the template looked up from the journal up its
// owner chain. Prepare opens the newest double page; NextPage and PrevPage leaf with their sounds
// and show or hide "button_next" and "button_prev". A missing page, button, template or sound
// skips its step.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/objects/Params.h"
#include "model/LevelInterfaces.h"
#include "widgets/core/GroupWidget.h"

class TDiaryJournal : public TVisualGroupWidget, public virtual IDiaryJournal {
public:
    // The group's, then "left_page" and "right_page" kept.
    void Init(const IWidgetOwnerPtr& owner) override;
    // Clear, both pages and the notes let go, then the group's.
    void Done() override;

    // IDiaryJournal.
    // The notes split (item 0, the piece before the first ";", is never shown); the newest
    // double page shown.
    void Prepare(const std::string& journalNotes) override;
    // Every note widget of both pages removed.
    void Clear() override;
    // Nothing, not even the sound, at the last (NextPage) or first (PrevPage) double page.
    void NextPage() override;
    void PrevPage() override;

    std::int32_t GetSpreadCount() const { return m_spreadCount; }
    std::int32_t GetCurrentSpread() const { return m_currentSpread; }
    // The number of items the notes split into.
    std::int32_t GetItemCount() const { return m_notes ? m_notes->GetCount() : 0; }

private:
    void ShowSpread(std::int32_t spread);
    // The note of that item made on the page; nothing for an item out of range or a missing page.
    void MakeNote(std::int32_t item, const IWidgetPtr& page, const IParamCollectionPtr& params);
    void SetButtonVisible(const std::string& name, bool visible);

    IWidgetPtr m_leftPage;
    IWidgetPtr m_rightPage;
    IParamCollectionPtr m_notes;
    std::int32_t m_spreadCount = 0;
    std::int32_t m_currentSpread = 0;
};
