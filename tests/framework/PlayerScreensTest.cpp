// The new-player dialog and the players screen, run on a real game with its "users.dat" read back
// after every step; the question screens are plain screens standing in for the real dialogs.
#include <gtest/gtest.h>

#include <filesystem>

#include "PrefsFixture.h"

#include "effects/EffectClasses.h"
#include "engine/InputCodes.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/files/EngineRoutines.h"
#include "foundation/objects/ClassRegistry.h"
#include "foundation/objects/Attributes.h"
#include "foundation/objects/ObjectLoading.h"
#include "foundation/storage/XMLStorage.h"
#include "foundation/text/MultiLanguages.h"
#include "framework/FrameworkClasses.h"
#include "framework/Game.h"
#include "framework/GameDeclarations.h"
#include "framework/GameScreenNewUser.h"
#include "framework/GameScreenUserProfiles.h"
#include "framework/UserProfile.h"
#include "platform/KeyCodes.h"
#include "tests/foundation/EnvVar.h"
#include "tests/support/TestSupport.h"
#include "tests/widgetsupport/WidgetHarness.h"
#include "tests/framework/ScreenGameSupport.h"
#include "widgets/controls/ListBoxControl.h"

namespace {

// The name the dialog gives back to the screen below.
class TResultScreen : public TGameScreen {
public:
    // Keeps what the last hidden screen handed back. A null collection is recorded as "(none)" and
    // a collection without a "user_name" as "?", so the tests can tell a cancelled dialog from one
    // that answered without a name.
    void HideGameScreenEvent(const std::string& name, const IParamCollectionPtr& params) override
    {
        TGameScreen::HideGameScreenEvent(name, params);
        Result = params ? params->GetParamValue("user_name", TVariant("?")).AsString() : "(none)";
    }
    std::string Result;
};

// %CREATE% is the profiles screen's own attributes.
constexpr const char* kPlayersGame = R"(
<game type="Game" name="players">
  <params><param name="ShowHints" value="yes"/></params>
  <gamescreens>
    <gamescreen type="result_screen" name="GS_Main"><window/></gamescreen>
    <gamescreen type="GameScreenUserProfiles" name="GS_Users" %CREATE%><window><widgets>
      <widget type="ListBoxControl" name="listbox_profiles" visible="yes" enabled="yes" width="100" height="100" rowheight="20">
        <widgets><widget type="test_box" name="text" width="100" height="20"/></widgets>
      </widget>
      <widget type="test_box" name="button_ok" visible="yes"/>
      <widget type="test_box" name="button_cancel" visible="yes"/>
      <widget type="test_box" name="button_create" visible="yes"/>
      <widget type="test_box" name="button_delete" visible="yes"/>
    </widgets></window></gamescreen>
    <gamescreen type="GameScreenNewUser" name="GS_NewUser"><window><widgets>
      <widget type="EditControl" name="edit_name" visible="yes" enabled="yes" tabstop="yes" max="20"/>
      <widget type="test_box" name="button_ok" visible="yes"/>
      <widget type="ButtonControl" name="button_cancel" visible="yes" enabled="yes"/>
    </widgets></window></gamescreen>
    <gamescreen type="GameScreenNewUser" name="GS_NewUserGreedyBox"><window><widgets>
      <widget type="test_box" name="edit_name" visible="yes" enabled="yes" tabstop="yes"/>
    </widgets></window></gamescreen>
    <gamescreen type="GameScreen" name="GS_QueryNotUniqueName"><window/></gamescreen>
    <gamescreen type="GameScreen" name="GS_QueryDeleteProfile"><window/></gamescreen>
  </gamescreens>
</game>)";

using TFileEngine = TPlainFileEngine;

// Runs the real screens on a game built from XML. A test calls Start, opens a screen with Show,
// drives it through Click, Type and Answer, then compares short strings from Stack, Rows and
// Stored. Start may be called again within a test and replaces the game. A failed ASSERT inside
// one of these helpers leaves just the helper, so the calling test carries on.
class PlayerScreens : public testing::Test {
protected:
    void SetUp() override
    {
        RegisterScreenGameClasses();
        GeneralClasses::AddClass<TResultScreen>("result_screen");
        ResetGameDeclarations();
        Engine = std::make_shared<TFileEngine>();
        // Members are constructed before SetUp runs, so XDG_CONFIG_HOME already points into m_dir
        // when the path is asked for.
        Engine->PrefsPath = EngineRoutines::GetPreferencePath();
    }
    void TearDown() override
    {
        EndScreenGame(Game);
    }

    // "users.dat" with these names, the one marked "*" current; then the game started over it
    // with "GS_Main" shown.
    void Start(const std::vector<std::string>& names, bool createRow = true, std::string xml = kPlayersGame)
    {
        // The old game has to finish before the file is written: its save on the way out would
        // otherwise replace the names stored below.
        if (Game)
            Game->Done();  // it saves its own profiles
        ASSERT_TRUE(WriteProfileNames(Engine, names));
        // 8 is the length of "%CREATE%". The text is a by-value copy, so the template stays intact
        // for the next call. XML passed in by a test must still hold the placeholder, because
        // replace throws when find returns npos.
        xml.replace(xml.find("%CREATE%"), 8,
                    createRow ? "" : R"(add_create_new_user_name_listitem="no")");
        Game = std::dynamic_pointer_cast<TGame>(
            EngineGeneralClasses::CreateByTypeAttrAndLoadItemFromStorage(XMLStorage::CreateStorageFromUTF8(xml)));
        ASSERT_TRUE(Game);
        Game->Init(Engine);
        Frame();
        Frame();
        ASSERT_EQ(Stack(), "GS_Main");
    }
    void Frame()
    {
        Game->Update(250);  // past the click guard
        Game->AfterUpdate();
    }
    // Shown and past its show.
    void Show(const std::string& name, const IParamCollectionPtr& params = nullptr)
    {
        ASSERT_TRUE(Game->Show(name, params));
        Frame();
    }
    IGameScreenSlavePtr TopScreen() { return Game->GameScreens()->GetItems(TVariant(Game->GetTopGSName())); }
    std::string Stack()
    {
        // Joins the names from the bottom of the stack to the top, for example
        // "GS_Main,GS_Users,GS_NewUser". An integer variant picks an item by position, where a
        // string variant picks it by name.
        std::string text;
        for (int i = 0; i < Game->GetStack()->GetCount(); ++i)
            text += (i ? "," : "") + Game->GetStack()->GetItems(TVariant(std::int32_t{i}))->GetName();
        return text;
    }
    // The names in "users.dat", the current one marked "*".
    std::string Stored() { return StoredProfileNames(Engine); }
    template <typename T>
    std::shared_ptr<T> Screen(const std::string& name)
    {
        // The cast gives null when the named screen is of another type.
        return std::dynamic_pointer_cast<T>(Game->GameScreens()->GetItems(TVariant(name)));
    }
    std::shared_ptr<TGameScreenUserProfiles> Users() { return Screen<TGameScreenUserProfiles>("GS_Users"); }
    std::shared_ptr<TGameScreenNewUser> NewUser() { return Screen<TGameScreenNewUser>("GS_NewUser"); }
    IListBoxControlPtr List()
    {
        return std::dynamic_pointer_cast<IListBoxControl>(Users()->GetWidget("listbox_profiles"));
    }
    std::string Rows()
    {
        std::string text;
        auto list = std::dynamic_pointer_cast<TListBoxControl>(List());
        for (int i = 0; i < list->GetCount(); ++i)
        {
            // The create row is recognised by its text and printed as "+", which keeps the
            // expected strings free of the translated caption: "+,A,B" is the create row followed
            // by two players.
            const std::string row = list->GetItems(TVariant(std::int32_t{i}));
            text += (i ? "," : "") + (row == GameDeclarations().UP_CreateNewUserName ? "+" : row);
        }
        return text;
    }
    void Click(const std::shared_ptr<TGameScreen>& screen, const std::string& widget, std::int32_t event = ce_ButtonClick)
    {
        // The event goes straight to the screen with the widget as its sender, so no mouse
        // position is involved.
        screen->ProcessEvent(screen->GetWidget(widget), event, nullptr);
    }
    // The answer of the stand-in delete question.
    void Answer(const std::string& button)
    {
        ASSERT_EQ(Game->GetTopGSName(), "GS_QueryDeleteProfile");
        auto result = TAbstractObject::Create<TParamCollection>();
        // An empty button name leaves "Button" out but still passes a collection, which makes an
        // answer without a choice different from a null result.
        if (!button.empty())
            result->Replace("Button", TVariant(button));
        Game->Hide(Game->GameScreens()->GetItems(TVariant("GS_QueryDeleteProfile")), result);
    }
    // Types into the dialog's edit box as its keys would.
    void Type(const std::string& text)
    {
        IWidgetPtr edit = NewUser()->GetWidget("edit_name");
        // The starting text of the box carries the default_value flag, so it is cleared to make
        // the new text count as typed. The text replaces the whole content, and the ce_EditChar
        // event then tells the dialog about it.
        edit->SetPropertyValue("default_value", TVariant(false));
        edit->SetPropertyValue("text_utf8", TVariant(text));
        NewUser()->ProcessEvent(edit, ce_EditChar, nullptr);
    }
    IParamCollectionPtr Params(const std::string& name, const TVariant& value)
    {
        auto params = TAbstractObject::Create<TParamCollection>();
        params->Replace(name, value);
        return params;
    }

    // Declaration order matters: m_configHome is initialised from m_dir, so the folder must be
    // constructed first, and it is then also destroyed after the variable.
    TTempDir m_dir;
    TEnvVar m_configHome{"XDG_CONFIG_HOME", m_dir.File("config")};
    std::shared_ptr<TFileEngine> Engine;
    std::shared_ptr<TGame> Game;
};

// --- The new-player dialog ----------------------------------------------------------

TEST_F(PlayerScreens, NecessaryInAnyValueForbidsCancelling)
{
    Start({"Bob"});
    // "no" is tried as well because the presence of the parameter forbids cancelling, whatever its
    // value.
    for (const char* value : {"yes", "no"}) {
        SCOPED_TRACE(value);
        Show("GS_NewUser", Params("Necessary", TVariant(value)));
        EXPECT_FALSE(NewUser()->GetWidget("button_cancel")->GetEnabled());
        EXPECT_FALSE(NewUser()->ProcessKeyboard(KK_Down, KEY_Escape, 0));
        EXPECT_EQ(Stack(), "GS_Main,GS_NewUser");
        // Gives "Annyes" and then "Annno". Neither clashes with "Bob", so Enter closes the dialog
        // although Escape could not.
        Type("Ann" + std::string(value));
        ASSERT_TRUE(NewUser()->ProcessKeyboard(KK_Down, KEY_Return, 0));
        EXPECT_EQ(Stack(), "GS_Main");
    }
    // The same screen object is shown again without the parameter, which proves that the ban from
    // the earlier showings does not stick.
    Show("GS_NewUser");
    EXPECT_TRUE(NewUser()->GetWidget("button_cancel")->GetEnabled());
    EXPECT_TRUE(NewUser()->ProcessKeyboard(KK_Down, KEY_Escape, 0));
    EXPECT_EQ(Stack(), "GS_Main");
}

TEST_F(PlayerScreens, TheTrimmedNameIsReturnedOnEnterAndRefusedNamesKeepTheDialog)
{
    Start({"Bob"});
    auto main = Screen<TResultScreen>("GS_Main");
    ASSERT_TRUE(main);

    // The last name is split into two literals because a hex escape swallows all the hex digits
    // after it: written in one piece, the b would join the escape and give the single character
    // 0x1B.
    const struct {
        const char* name;
        std::string typed;
    } refused[] = {{"taken in another case", "bob"}, {"blank", "   "}, {"emptied", ""},
                   {"control character", "A\x01" "b"}};
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        Show("GS_NewUser");
        Type(c.typed);
        Click(NewUser(), "button_ok");
        EXPECT_EQ(Stack(), "GS_Main,GS_NewUser,GS_QueryNotUniqueName");
        Game->Hide(TopScreen(), nullptr);
        EXPECT_EQ(Stack(), "GS_Main,GS_NewUser");
        // The box keeps the raw text, so three blanks are still three blanks after the refusal;
        // trimming does not write back into the box.
        EXPECT_EQ(NewUser()->GetWidget("edit_name")->GetPropertyValue("text_utf8").AsString(), c.typed);
        Click(NewUser(), "button_cancel");
        // Cancelling passes no collection at all; an empty one would show up here as "?".
        EXPECT_EQ(main->Result, "(none)");
    }

    // Nothing typed: the prompt still shown is the name, unless a player already has it.
    const std::string prompt = ML_ExpandString("%label_player%");
    // An empty prompt would be refused like an emptied box, and the checks below would then fail
    // for a misleading reason.
    ASSERT_FALSE(prompt.empty());
    Show("GS_NewUser");
    Click(NewUser(), "button_ok");
    EXPECT_EQ(Stack(), "GS_Main");
    EXPECT_EQ(main->Result, prompt);
    // The dialog merely returns a name and GS_Main makes no player from it, so the test adds the
    // profile itself to turn the same untouched prompt into a taken name.
    Game->GetUserProfiles()->AddProfile(prompt);
    Show("GS_NewUser");
    Click(NewUser(), "button_ok");
    EXPECT_EQ(Stack(), "GS_Main,GS_NewUser,GS_QueryNotUniqueName");
    Game->Hide(TopScreen(), nullptr);
    Click(NewUser(), "button_cancel");

    Show("GS_NewUser");
    // Outer blanks go and the inner one stays. Sharing the start "Bob" with an existing player is
    // no clash, since whole names are compared.
    Type("  Bob Two  ");
    EXPECT_TRUE(NewUser()->ProcessKeyboard(KK_Down, KEY_Return, 0));
    EXPECT_EQ(Stack(), "GS_Main");
    EXPECT_EQ(main->Result, "Bob Two");

    // A name given to start with is the answer when nothing is typed.
    Show("GS_NewUser", Params("user_name", TVariant("Cy")));
    EXPECT_TRUE(NewUser()->GetWidget("edit_name")->GetPropertyValue("default_value").AsBoolean());
    Click(NewUser(), "button_ok");
    EXPECT_EQ(main->Result, "Cy");
}

TEST_F(PlayerScreens, AnEditBoxThatTakesEnterKeepsTheDialogOpen)
{
    Start({});
    Show("GS_NewUserGreedyBox");
    auto dialog = Screen<TGameScreenNewUser>("GS_NewUserGreedyBox");
    // With the capture set, the box gets Enter before the dialog can treat it as OK.
    // ProcessKeyboard returns true in both cases, so the unchanged stack is what proves the dialog
    // left the key alone.
    dialog->SetKeyboardCapture(dialog->GetWidget("edit_name"));
    EXPECT_TRUE(TopScreen()->ProcessKeyboard(KK_Down, KEY_Return, 0));
    EXPECT_EQ(Stack(), "GS_Main,GS_NewUserGreedyBox");
}

// --- The players screen -------------------------------------------------------------

TEST_F(PlayerScreens, RowsStartWithTheCreateRowAndTheCurrentPlayerIsSelected)
{
    Start({"A", "B*"});
    Show("GS_Users");
    EXPECT_EQ(Rows(), "+,A,B");
    // B is player 1 counted from zero, and the create row in front moves it to row 2.
    EXPECT_EQ(List()->GetCurrentIndex(), 2);
    EXPECT_EQ(GameDeclarations().UP_CreateNewUserName, ML_ExpandString("%CreateNewUser%"));

    List()->SetCurrentIndex(0);
    // Selecting the create row opens the new-player dialog at once, without a press of the OK
    // button.
    Click(Users(), "listbox_profiles", ce_ListBoxSelect);
    EXPECT_EQ(Stack(), "GS_Main,GS_Users,GS_NewUser");
    Click(NewUser(), "button_cancel");
    EXPECT_EQ(Stack(), "GS_Main,GS_Users");
    EXPECT_EQ(Stored(), "A,B*") << "a cancelled creation changes nothing";

    // The current row is chosen without scrolling: a current player below the box is out of view.
    Start({"A", "B", "C", "D", "E", "F", "G*"});
    Show("GS_Users");
    auto list = std::dynamic_pointer_cast<TListBoxControl>(List());
    // Seven players and the create row make eight rows, while a box 100 high has room for five of
    // height 20. If all the rows fitted, a top index of 0 would prove nothing about scrolling.
    ASSERT_LT(list->GetVisibleRows(), 8);
    EXPECT_EQ(list->GetCurrentIndex(), 7);
    EXPECT_EQ(list->GetTopIndex(), 0);

    // Without the create row, rows are the players.
    Start({"A*", "B"}, false);
    Show("GS_Users");
    EXPECT_EQ(Rows(), "A,B");
    EXPECT_EQ(List()->GetCurrentIndex(), 0);
}

TEST_F(PlayerScreens, CreatingAPlayerSelectsSavesAndCloses)
{
    Start({"A*"});
    Show("GS_Users");
    Click(Users(), "button_create");
    Type("Cy");
    Click(NewUser(), "button_ok");
    // Accepting the name closes both the dialog and the players screen beneath it, with no
    // separate confirmation of the new player.
    EXPECT_EQ(Stack(), "GS_Main");
    EXPECT_EQ(Stored(), "A,Cy*");
}

TEST_F(PlayerScreens, ConfirmingAChoiceByButtonOrDoubleClick)
{
    for (std::int32_t event : {ce_ButtonClick, ce_ListBoxDblClick}) {
        SCOPED_TRACE(event);
        Start({"A*", "B"});
        // B gets a value that differs from the "yes" in the game's own params, so a "no" read
        // after the choice can have come from B alone.
        Game->GetUserProfiles()->GetItems(TVariant("B"))->GetParams()->Replace("ShowHints", TVariant("no"));
        Show("GS_Users");
        List()->SetCurrentIndex(2);
        Click(Users(), "listbox_profiles", ce_ListBoxSelect);
        // The double click is sent by the list itself and the plain click by the OK button; both
        // have to end in the same state.
        Click(Users(), event == ce_ButtonClick ? "button_ok" : "listbox_profiles", event);
        EXPECT_EQ(Stack(), "GS_Main");
        EXPECT_EQ(Stored(), "A,B*");
        EXPECT_EQ(Game->GetParam("ShowHints").AsString(), "no") << "the hints follow the chosen player";
        EXPECT_EQ(Rows(), "") << "the list is cleared on hide";
    }
    // A player without their own value gets the hints on.
    Show("GS_Users");
    // Row 1 is A, who has no ShowHints value. The game still holds the "no" taken from B, so
    // reading "yes" afterwards shows that it was reset and not carried over.
    List()->SetCurrentIndex(1);
    Click(Users(), "listbox_profiles", ce_ListBoxSelect);
    Click(Users(), "button_ok");
    EXPECT_EQ(Game->GetParam("ShowHints").AsString(), "yes");
}

TEST_F(PlayerScreens, CancelWritesNothing)
{
    Start({"A*", "B"});
    const std::string file = Engine->PrefsPath + "users.dat";
    const std::string bytes = ReadTestFile(file);
    // The write time is compared as well as the bytes, because saving identical content again
    // would leave the bytes equal.
    const auto time = std::filesystem::last_write_time(file);
    Show("GS_Users");
    List()->SetCurrentIndex(2);
    Click(Users(), "listbox_profiles", ce_ListBoxSelect);
    Click(Users(), "button_cancel");
    EXPECT_EQ(Stack(), "GS_Main");
    EXPECT_EQ(ReadTestFile(file), bytes);
    EXPECT_EQ(std::filesystem::last_write_time(file), time);
    // B was selected in the list before the cancel, so A still being current shows that a
    // selection is not applied to the profiles until it is confirmed.
    EXPECT_EQ(Game->GetUserProfiles()->GetCurrentUserProfile()->GetName(), "A");
}

TEST_F(PlayerScreens, DeletingAPlayer)
{
    // Another player: the current one stays; any answer but yes changes nothing.
    Start({"A*", "B"});
    Show("GS_Users");
    List()->SetCurrentIndex(0);
    Click(Users(), "button_delete");
    EXPECT_EQ(Stack(), "GS_Main,GS_Users") << "the create row is not a player";
    // Moving the current row to B is enough for the delete button; the test sends no
    // ce_ListBoxSelect first. The row also survives a refused deletion, so the later clicks need
    // no new selection.
    List()->SetCurrentIndex(2);
    for (const char* answer : {"button_no", ""}) {
        Click(Users(), "button_delete");
        Answer(answer);
        EXPECT_EQ(Rows(), "+,A,B");
        EXPECT_EQ(Stored(), "A*,B");
    }
    Click(Users(), "button_delete");
    EXPECT_EQ(TopScreen()->GetName(), "GS_QueryDeleteProfile");
    Answer("button_yes");
    EXPECT_EQ(Rows(), "+,A");
    EXPECT_EQ(Stored(), "A*");
    EXPECT_EQ(Stack(), "GS_Main,GS_Users");

    // The only player, with and without the create row: a new one must be made.
    for (bool createRow : {true, false}) {
        SCOPED_TRACE(createRow);
        Start({"A*"}, createRow);
        Show("GS_Users");
        Click(Users(), "button_delete");
        Answer("button_yes");
        // With no player left the current row falls back to the create row at 0, or to -1 when the
        // list is empty.
        EXPECT_EQ(List()->GetCurrentIndex(), createRow ? 0 : -1);
        EXPECT_EQ(Game->GetUserProfiles()->GetCurrentUserProfile(), nullptr);
        EXPECT_EQ(Stored(), "");
        EXPECT_EQ(Stack(), "GS_Main,GS_Users,GS_NewUser");
        // The dialog opens by itself and cannot be cancelled here, since the game has no current
        // player to return to.
        EXPECT_FALSE(NewUser()->GetCancelAllowed());
    }
}

TEST_F(PlayerScreens, DeletingTheCurrentPlayerMakesTheNextRowCurrent)
{
    Start({"A*", "B"});
    Show("GS_Users");
    List()->SetCurrentIndex(1);
    Click(Users(), "listbox_profiles", ce_ListBoxSelect);
    Click(Users(), "button_delete");
    Answer("button_yes");
    // A stood in row 1, and once it is gone B moves up into that row. B becomes current in the
    // saved file too, without a press of OK.
    EXPECT_EQ(Stored(), "B*");
    EXPECT_EQ(Users()->GetSelectedName(), "B");
}

TEST_F(PlayerScreens, AProfilesWidgetThatIsNoListBoxCountsAsMissing)
{
    std::string xml = kPlayersGame;
    // The literal must match the text in kPlayersGame exactly, or find returns npos and replace
    // throws. The remaining attributes and the nested row widget stay as they are.
    const std::string list = R"(type="ListBoxControl" name="listbox_profiles")";
    xml.replace(xml.find(list), list.size(), R"(type="test_box" name="listbox_profiles")");
    // The capture has to exist before Start, because the message is reported while the game is
    // being loaded and started.
    Diagnostics::TCapture capture;
    Start({"A*"}, true, xml);
    EXPECT_TRUE(capture.Contains("\"listbox_profiles\" is not a list box"));
    Show("GS_Users");
    // Without a usable list the delete button asks no question, while OK still closes the screen
    // and leaves A current. List() would be null in this test, so Rows() cannot be used.
    Click(Users(), "button_delete");
    EXPECT_EQ(Stack(), "GS_Main,GS_Users");
    Click(Users(), "button_ok");
    EXPECT_EQ(Stack(), "GS_Main");
    EXPECT_EQ(Stored(), "A*");
}

TEST_F(PlayerScreens, TheAttributeIsWrittenOnlyWhenOff)
{
    for (bool createRow : {true, false}) {
        auto screen = TAbstractObject::Create<TGameScreenUserProfiles>();
        EngineGeneralClasses::LoadItemFromStorage(
            screen, XMLStorage::CreateStorageFromUTF8(std::string("<gamescreen name=\"GS_Users\"") +
                                                      (createRow ? "" : " add_create_new_user_name_listitem=\"no\"") +
                                                      "/>"));
        EXPECT_EQ(screen->GetCreateItem(), createRow);
        // Saving goes into a fresh element, so an attribute found there was written by Save. The
        // "-" default tells a missing attribute from a stored value.
        IHierStoragePtr saved = XMLStorage::CreateStorageFromUTF8("<gamescreen/>");
        screen->Save(saved);
        EXPECT_EQ(EngineGeneralClasses::GetStrAttr(saved, "add_create_new_user_name_listitem", "-"), createRow ? "-" : "no");
    }
}

} // namespace
