// The play-mode screen in a real game above a screen that records what it hands back: the very
// collection plus "play_mode", the mode buttons, the keys, and a show without parameters.
#include <gtest/gtest.h>

#include "diary/Vl2GameScreenDificult.h"
#include "engine/InputCodes.h"
#include "platform/KeyCodes.h"
#include "tests/diary/MenuSupport.h"

namespace {

// %EFFECTS% is the play-mode screen's effects.
constexpr const char* kModeGame = R"(
<game type="Game" name="mode">
  <gamescreens>
    <gamescreen type="menu_recording_screen" name="GS_Main"><window/></gamescreen>
    <gamescreen type="Vl2GameScreenDificult" name="GS_Dificult"><window>%EFFECTS%<widgets>
      <widget type="test_box" name="button_ok" visible="yes"/>
      <widget type="test_box" name="button_cancel" visible="yes"/>
      <widget type="ButtonControl" name="set_play_mode_timed" visible="yes" enabled="yes" width="40" height="20"/>
      <widget type="ButtonControl" name="set_play_mode_untimed" visible="yes" enabled="yes" width="40" height="20"/>
    </widgets></window></gamescreen>
  </gamescreens>
</game>)";

// The demo's shared fade: shows and hides that take 300 ms each.
std::string ModeFade()
{
    // Takes everything from the first "<effects" to the end of the file, so the fade must be the
    // last element there. If the tag is missing the result is empty, and a test using it would run
    // as if it had no effects.
    const std::string text = ReadTestFile(VELMORA_SOURCE_DIR "/data/widgets/fade.xml");
    const std::size_t start = text.find("<effects");
    return start == std::string::npos ? std::string() : text.substr(start);
}

class PlayModeScreen : public TMenuGameTest {
protected:
    void StartMode(const std::string& effects = "")
    {
        // The placeholder is cut out by its length, 9 characters, before the text is parsed; with
        // the default argument the window simply has no effects element.
        std::string xml = kModeGame;
        xml.replace(xml.find("%EFFECTS%"), 9, effects);
        Start({}, xml);
        ASSERT_EQ(Stack(), "GS_Main");
    }
    std::shared_ptr<TVl2GameScreenDificult> Mode() { return Screen<TVl2GameScreenDificult>("GS_Dificult"); }
    std::shared_ptr<TMenuRecordingScreen> Below() { return Screen<TMenuRecordingScreen>("GS_Main"); }
    bool Enabled(const std::string& button) { return Mode()->GetWidget(button)->GetEnabled(); }
    void Click(const std::string& button)
    {
        // The event goes straight to the screen as if the widget had sent it, so neither position
        // nor the enabled state is tested by a click. The frame afterwards lets a close requested
        // by the handler take effect.
        Mode()->ProcessEvent(Mode()->GetWidget(button), ce_ButtonClick, nullptr);
        Frame();
    }
    void Press(std::uint32_t key)
    {
        Mode()->ProcessKeyboard(KK_Down, key, 0);
        Frame();
    }
    // The one result handed back so far.
    IParamCollectionPtr Result()
    {
        // This check does not stop the test, so the next line guards against an empty list itself
        // and answers null.
        EXPECT_EQ(Below()->Returns.size(), 1u);
        return Below()->Returns.empty() ? nullptr : Below()->Returns.back().Params;
    }
};

TEST_F(PlayModeScreen, ConfirmingAtOnceHandsBackTheSameCollectionWithUntimedPlay)
{
    StartMode();
    const IParamCollectionPtr asked = Params({{"user_name", TVariant("Ann")}});
    ASSERT_TRUE(Game->Show("GS_Dificult", asked));
    Click("button_ok");
    EXPECT_EQ(Stack(), "GS_Main");
    // Pointers are compared here, so a copy with equal contents would fail.
    ASSERT_EQ(Result(), asked) << "the very collection";
    // The two items are the given "user_name" and the added "play_mode"; a third would mean that
    // the screen leaks values of its own.
    EXPECT_EQ(asked->GetCount(), 2);
    EXPECT_EQ(VarToStr(asked->GetParamValue("user_name", TVariant())), "Ann");
    EXPECT_EQ(asked->GetParamValue("play_mode", TVariant()).AsInteger(), 1);
}

TEST_F(PlayModeScreen, TheButtonOfTheModeInForceIsDisabledAndTheOtherSwitches)
{
    StartMode();
    const IParamCollectionPtr asked = Params({{"user_name", TVariant("Ann")}});
    ASSERT_TRUE(Game->Show("GS_Dificult", asked));
    EXPECT_TRUE(Enabled("set_play_mode_timed"));
    EXPECT_FALSE(Enabled("set_play_mode_untimed"));
    Click("set_play_mode_timed");
    EXPECT_FALSE(Enabled("set_play_mode_timed"));
    EXPECT_TRUE(Enabled("set_play_mode_untimed"));
    EXPECT_EQ(Stack(), "GS_Main,GS_Dificult") << "a mode button does not close";
    // Switching back and forth before confirming shows that the last choice counts: untimed, then
    // timed, hands back 0.
    Click("set_play_mode_untimed");
    Click("set_play_mode_timed");
    Click("button_ok");
    ASSERT_TRUE(Result());
    EXPECT_EQ(Result()->GetParamValue("play_mode", TVariant()).AsInteger(), 0);

    // A new show starts untimed again.
    ASSERT_TRUE(Game->Show("GS_Dificult", Params({{"user_name", TVariant("Bob")}})));
    // The previous show of this screen ended in timed play, so this would fail if the mode were
    // carried over.
    EXPECT_EQ(Mode()->GetPlayMode(), pm_Untimed);
    EXPECT_FALSE(Enabled("set_play_mode_untimed"));
}

TEST_F(PlayModeScreen, EnterConfirmsAndEscapeCancelsOnlyWhenCancellingIsAllowed)
{
    StartMode();
    // "Necessary" is what makes Escape do nothing in this show; the later shows leave it out.
    ASSERT_TRUE(Game->Show("GS_Dificult", Params({{"user_name", TVariant("Ann")}, {"Necessary", TVariant(true)}})));
    Press(KEY_Escape);
    EXPECT_EQ(Stack(), "GS_Main,GS_Dificult") << "a necessary choice is not cancelled";
    Press(KEY_Return);
    EXPECT_EQ(Stack(), "GS_Main");
    ASSERT_TRUE(Result());
    EXPECT_EQ(Result()->GetParamValue("play_mode", TVariant()).AsInteger(), 1);

    // Emptied so that the size checks below count the next show's return alone.
    Below()->Returns.clear();
    ASSERT_TRUE(Game->Show("GS_Dificult", Params({{"user_name", TVariant("Bob")}})));
    Press(KEY_Escape);
    EXPECT_EQ(Stack(), "GS_Main");
    ASSERT_EQ(Below()->Returns.size(), 1u);
    EXPECT_EQ(Below()->Returns[0].Params, nullptr);
    Below()->Returns.clear();
    ASSERT_TRUE(Game->Show("GS_Dificult", Params({{"user_name", TVariant("Cid")}})));
    Click("button_cancel");
    ASSERT_EQ(Below()->Returns.size(), 1u);
    EXPECT_EQ(Below()->Returns[0].Params, nullptr);
}

TEST_F(PlayModeScreen, ShownWithoutParametersItClosesAtOnceWithNothing)
{
    for (const std::string& effects : {std::string(), ModeFade()}) {
        SCOPED_TRACE(effects.empty() ? "without effects" : "with a fade");
        StartMode(effects);
        ASSERT_TRUE(Game->Show("GS_Dificult", nullptr));
        // Four frames of 200 ms give 800 ms, enough for a 300 ms show followed by a 300 ms hide.
        // The loop stops as soon as the screen below is on top.
        for (int i = 0; i < 4 && Stack() != "GS_Main"; ++i)
            Frame(200);
        EXPECT_EQ(Stack(), "GS_Main");
        ASSERT_EQ(Below()->Returns.size(), 1u);
        EXPECT_EQ(Below()->Returns[0].Name, "GS_Dificult");
        EXPECT_EQ(Below()->Returns[0].Params, nullptr);
        EXPECT_FALSE(Mode()->GetVisible());
        // The game is ended inside the loop because the next pass builds another one.
        Game->Done();
        Game.reset();
    }
}

}  // namespace
