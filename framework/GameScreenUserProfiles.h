// TGameScreenUserProfiles ("GameScreenUserProfiles"): the players' profiles in the list box
// "listbox_profiles", optionally after a first row that stands for creating a player. A choice
// is confirmed with "button_ok" or a double click, players are created through "GS_NewUser" and
// deleted after "GS_QueryDeleteProfile"; each of these writes the profiles at once, cancelling
// writes nothing.
#pragma once

#include <cstdint>
#include <string>

#include "framework/GameInterfaces.h"
#include "framework/GameScreen.h"

class IListBoxControl;

class TGameScreenUserProfiles : public TGameScreen {
public:
    void CreateStructure() override;
    // "add_create_new_user_name_listitem", default yes.
    void DoLoad(const IHierStoragePtr& storage) override;
    void DoSave(const IHierStoragePtr& storage) override;
    // The list filled anew, the current player's row current and scrolled into view.
    void BeforeShow(const IParamCollectionPtr& params) override;
    // A "listbox_profiles" that is not a list box counts as missing.
    void Init(const IGameScreenOwnerPtr& owner) override;
    void Done() override;
    void Hide() override;
    void HideGameScreenEvent(const std::string& name, const IParamCollectionPtr& params) override;
    void ProcessEvent(const IWidgetPtr& sender, std::int32_t event, const IParamCollectionPtr& params) override;

    // ok (with a list box): the selected profile becomes current, "ShowHints" follows it and the
    // profiles are saved. Hides the screen in every case.
    void CloseGS(bool ok);

    const std::string& GetSelectedName() const { return m_selectedName; }
    bool GetCreateItem() const { return m_createItem; }

protected:
    // For the title's players' screens, which replace the return handling.
    const std::shared_ptr<IListBoxControl>& ListBox() const { return m_listBox; }
    // List rows above the first player: 1 with the create row, else 0.
    std::int32_t RowOffset() const { return m_rowOffset; }
    void SetSelectedName(const std::string& name) { m_selectedName = name; }
    // The list filled anew from the profiles, the row of `selected` current and scrolled into view;
    // `selected` becomes the selected name.
    void FillList(const std::string& selected);
    IUserProfileCollectionPtr Profiles();
    // A failed write is reported by the profiles and keeps the previous file.
    void SaveProfiles();

private:
    std::shared_ptr<IListBoxControl> m_listBox;
    std::string m_selectedName;
    bool m_createItem = true;
    std::int32_t m_rowOffset = 1;
};
