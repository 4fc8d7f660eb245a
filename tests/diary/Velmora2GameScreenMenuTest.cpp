// The pause menu over a stand-in play screen ("GS_Main" here), with stand-in questions, options and
// rules screens.
#include <gtest/gtest.h>

#include "DiaryScreensSupport.h"

#include "diary/Velmora2GameScreenMenu.h"
#include "engine/InputCodes.h"
#include "platform/KeyCodes.h"

namespace {

// %QUESTIONS% holds the two question screens, or nothing.
constexpr const char* kPauseMenuGame = R"(
<game type="Game" name="menu">
  <gamescreens>
    <gamescreen type="diary_result_screen" name="GS_Main"><window/></gamescreen>
    <gamescreen type="Velmora2GameScreenMenu" name="GS_GameMenu"><window><widgets>
      <widget type="text_widget" name="current_level_caption" visible="yes"/>
      <widget type="test_box" name="button_unpause" visible="yes" mousestop="yes" handles_mouse="yes" width="100" height="40"/>
      <widget type="test_box" name="button_main_menu" visible="yes"/>
      <widget type="test_box" name="button_options" visible="yes"/>
      <widget type="test_box" name="button_rules" visible="yes"/>
      <widget type="test_box" name="button_restart" visible="yes"/>
      <widget type="test_box" name="grabber" visible="yes"/>
    </widgets></window></gamescreen>
    %QUESTIONS%
    <gamescreen type="GameScreen" name="GS_Options"><window/></gamescreen>
    <gamescreen type="GameScreen" name="GS_HowToPlay"><window/></gamescreen>
  </gamescreens>
</game>)";

// These replace the placeholder in the game above. Without them the two screens do not exist,
// which is how the tests make a question impossible to ask.
constexpr const char* kMenuQuestions = R"(
    <gamescreen type="GameScreen" name="GS_QueryMainMenu"><window/></gamescreen>
    <gamescreen type="GameScreen" name="GS_QueryRestart"><window/></gamescreen>)";

// GS_Main stands below the menu and keeps in Returns what closed screens hand back, so the tests
// judge the menu by two things: the stack of screens and the last entry of Returns.
class GameMenuScreen : public TDiaryScreenTest {
protected:
    // Each call starts a new game, and the loops rely on that: Returns is empty again and the menu
    // is open, whatever the previous case did.
    void StartMenu(bool questions = true)
    {
        std::string xml = kPauseMenuGame;
        // 11 is the length of "%QUESTIONS%", both percent signs included; a renamed placeholder
        // needs a new count.
        xml.replace(xml.find("%QUESTIONS%"), 11, questions ? kMenuQuestions : "");
        Start(xml);
        Show("GS_GameMenu", Params({{"text", TVariant("Level 3")}}));
    }
    std::shared_ptr<TVelmora2GameScreenMenu> Menu() { return Screen<TVelmora2GameScreenMenu>("GS_GameMenu"); }
    std::string Caption() { return Menu()->GetWidget("current_level_caption")->GetPropertyValue("text_utf8").AsString(); }
    // The last answer the screen below got from the menu.
    std::string LastAnswer()
    {
        // "(open)" stands for no screen having returned yet, which keeps a menu that is still open
        // apart from one that closed with an empty answer.
        const auto& returns = Main()->Returns;
        if (returns.empty())
            return "(open)";
        EXPECT_EQ(returns.back().Name, "GS_GameMenu");
        return Text(returns.back().Params, "Button");
    }
};

TEST_F(GameMenuScreen, ButtonsAnyEventCode)
{
    // With three event codes per row the table runs 24 games. The grabber row is the
    // counter-check: a click from a widget that is no menu button changes nothing.
    const struct {
        const char* button;
        bool questions;
        const char* stack;   // after the click and a frame
        const char* answer;  // to the screen below
    } cases[] = {
        {"button_unpause", true, "GS_Main", "button_unpause"},
        {"button_main_menu", true, "GS_Main,GS_GameMenu,GS_QueryMainMenu", "(open)"},
        {"button_restart", true, "GS_Main,GS_GameMenu,GS_QueryRestart", "(open)"},
        {"button_options", true, "GS_Main,GS_GameMenu,GS_Options", "(open)"},
        {"button_rules", true, "GS_Main,GS_GameMenu,GS_HowToPlay", "(open)"},
        {"grabber", true, "GS_Main,GS_GameMenu", "(open)"},
        // A question that cannot be asked: a plain close with the button's own name.
        {"button_main_menu", false, "GS_Main", "button_main_menu"},
        {"button_restart", false, "GS_Main", "button_restart"},
    };
    // The menu's buttons ignore the event code, so the regular click code, 0 and 7 must give the
    // same outcome. The explicit std::int32_t gives the braced list a single element type.
    for (const auto& c : cases)
        for (std::int32_t event : {std::int32_t{ce_ButtonClick}, 0, 7}) {
            SCOPED_TRACE(std::string(c.button) + (c.questions ? "" : " without questions") + " event " +
                         std::to_string(event));
            StartMenu(c.questions);
            Click("GS_GameMenu", c.button, event);
            // The stack is compared only after a frame, so a change of screens that waits for the
            // next frame is included.
            Frame();
            EXPECT_EQ(Stack(), c.stack);
            EXPECT_EQ(LastAnswer(), c.answer);
        }
}

TEST_F(GameMenuScreen, QuestionsAnsweredYesCloseWithTheQuestionsNameAndOtherParameters)
{
    for (const char* question : {"GS_QueryMainMenu", "GS_QueryRestart"}) {
        SCOPED_TRACE(question);
        StartMenu();
        // One side is made a std::string so that the texts are compared; two plain character
        // pointers would compare addresses.
        Click("GS_GameMenu", question == std::string("GS_QueryMainMenu") ? "button_main_menu" : "button_restart");
        // Any other answer, none, or a Null "Button" keeps the menu; it asks again.
        for (const IParamCollectionPtr& answer :
             {Params({{"Button", TVariant("button_no")}}), IParamCollectionPtr(), Params({{"other", TVariant(1)}}),
              Params({{"Button", TVariant::Null()}})}) {
            // Each pass consumes the open question, and the click at its end opens it again. The
            // menu must therefore still respond after a refusal, and the loop ends with the
            // question open for the yes below.
            Hide(question, answer);
            EXPECT_EQ(Stack(), "GS_Main,GS_GameMenu");
            EXPECT_EQ(LastAnswer(), "(open)");
            Click("GS_GameMenu", question == std::string("GS_QueryMainMenu") ? "button_main_menu" : "button_restart");
            Frame();
            EXPECT_EQ(Stack(), std::string("GS_Main,GS_GameMenu,") + question);
        }
        // The pointer is kept in order to check identity later: the menu has to pass on this very
        // collection, not a copy with equal content.
        const IParamCollectionPtr yes = Params({{"Button", TVariant("button_yes")}, {"extra", TVariant("kept")}});
        Hide(question, yes);
        Frame();
        EXPECT_EQ(Stack(), "GS_Main");
        // The collection went in with "Button" as "button_yes" and comes out with the question's
        // name there, so the menu overwrites that one entry. The count stays at 2 and "extra" is
        // untouched.
        EXPECT_EQ(LastAnswer(), question);
        EXPECT_EQ(Main()->Returns.back().Params, yes) << "the question's own parameters";
        EXPECT_EQ(Text(yes, "extra"), "kept");
        EXPECT_EQ(yes->GetCount(), 2);
    }
}

TEST_F(GameMenuScreen, EscapeDownClosesWithoutResult)
{
    // Only the key going down counts. For the release and the character message the menu has to
    // stay open.
    for (std::uint32_t kind : {KK_Up, KK_Char, KK_Down}) {
        StartMenu();
        Menu()->ProcessKeyboard(kind, KEY_Escape, 0);
        Frame();
        SCOPED_TRACE(kind);
        EXPECT_EQ(Stack(), kind == KK_Down ? "GS_Main" : "GS_Main,GS_GameMenu");
        if (kind == KK_Down) {
            // Exactly one return is expected, so one key press closes the menu once. Its null
            // parameters set this way out apart from button_unpause, which answers with its own
            // name.
            ASSERT_EQ(Main()->Returns.size(), 1u);
            EXPECT_EQ(Main()->Returns.back().Params, nullptr);
        }
    }
    // Another key does nothing; a key taken by a focused control does nothing more.
    StartMenu();
    Menu()->ProcessKeyboard(KK_Down, KEY_Return, 0);
    // With the keyboard captured by the grabber the same Escape is reported as handled, yet the
    // menu stays: the focused control comes before the menu's own handling.
    Menu()->SetKeyboardCapture(Menu()->GetWidget("grabber"));
    EXPECT_TRUE(Menu()->ProcessKeyboard(KK_Down, KEY_Escape, 0));
    Frame();
    EXPECT_EQ(Stack(), "GS_Main,GS_GameMenu");
}

TEST_F(GameMenuScreen, AReleaseBesideTheControlsClosesWithoutResult)
{
    // button_unpause covers 100 by 40 from the top left corner, so (10, 10) hits it and (500, 500)
    // lies outside.
    const TPoint beside{500, 500};
    const TPoint onButton{10, 10};
    // Releases close and presses do not. The release over the button has no press before it, so it
    // neither counts as a click on the button nor reaches the menu's own closing rule.
    const struct {
        const char* name;
        std::uint32_t message;
        TPoint point;
        bool capture;
        bool closes;
    } cases[] = {
        {"left up", MM_LeftUp, beside, false, true},
        {"middle up", MM_MiddleUp, beside, false, true},
        {"right up", MM_RightUp, beside, false, true},
        {"left down", MM_LeftDown, beside, false, false},
        {"right down", MM_RightDown, beside, false, false},
        {"move", MM_Move, beside, false, false},
        {"taken by a control", MM_LeftUp, onButton, false, false},
        {"while a widget holds the mouse", MM_LeftUp, beside, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StartMenu();
        // While the grabber holds the mouse, the release belongs to it even though the point lies
        // beside the controls.
        if (c.capture)
            Menu()->SetMouseCapture(Menu()->GetWidget("grabber"));
        Menu()->ProcessMouse(c.message, c.point, 0);
        Frame();
        EXPECT_EQ(Stack(), c.closes ? "GS_Main" : "GS_Main,GS_GameMenu");
        if (c.closes) {
            // The assertion protects the next line: back() on an empty vector is undefined
            // behaviour.
            ASSERT_FALSE(Main()->Returns.empty());
            EXPECT_EQ(Main()->Returns.back().Params, nullptr);
        }
    }
}

TEST_F(GameMenuScreen, TheCaptionComesFromTheShowParameters)
{
    StartMenu();
    EXPECT_EQ(Caption(), "Level 3");
    // The same menu is hidden and shown again without a restart, so a caption can survive from one
    // show to the next; that is what the first step relies on.
    Hide("GS_GameMenu", nullptr);
    Show("GS_GameMenu");
    EXPECT_EQ(Caption(), "Level 3") << "no parameters leave it";
    Hide("GS_GameMenu", nullptr);
    // The caption still reads "Level 3" at this point, so an empty text afterwards can only come
    // from these parameters.
    Show("GS_GameMenu", Params({{"other", TVariant(1)}}));
    EXPECT_EQ(Caption(), "") << "parameters without text empty it";
    Hide("GS_GameMenu", nullptr);
    Show("GS_GameMenu", Params({{"text", TVariant::Null()}}));
    EXPECT_EQ(Caption(), "");
}

} // namespace
