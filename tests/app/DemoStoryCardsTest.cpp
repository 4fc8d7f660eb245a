// The story's cards on the running demo (the start, end and comics screens the story data name),
// each shown over the main menu: its picture is drawn whole, at its own size, on the card's paper
// above the card's title.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "foundation/core/Variant.h"
#include "foundation/text/MultiLanguages.h"
#include "foundation/text/Utf8.h"
#include "tests/app/DemoRunTest.h"
#include "tests/app/GlyphInk.h"

namespace {

class DemoStoryCards : public TDemoRunTest, public testing::WithParamInterface<const char*> {
protected:
    // The widget's box on the screen.
    static TRect ScreenBox(const IWidgetPtr& widget)
    {
        const TPoint centre = WidgetScreenCentre(widget);
        const std::int32_t left = centre.X - widget->GetWidth() / 2, top = centre.Y - widget->GetHeight() / 2;
        return TRect{left, top, left + widget->GetWidth(), top + widget->GetHeight()};
    }
};

TEST_P(DemoStoryCards, ThePictureIsDrawnWholeOnThePaperAboveTheTitle)
{
    const std::string card = GetParam();
    ASSERT_TRUE(Run->Start());
    ASSERT_TRUE(SettledPastFade("GS_Main"));
    ASSERT_TRUE(Run->Game()->Show(card, nullptr));
    ASSERT_TRUE(SettledPastFade(card));
    const IWidgetPtr picture = Run->Widget(card, "picture");
    const IWidgetPtr paper = Run->Widget(card, "panel");
    const IWidgetPtr title = Run->Widget(card, "label_title");
    ASSERT_TRUE(picture && paper && title);
    const TRect box = ScreenBox(picture), inside = ScreenBox(paper);
    // Every opaque pixel of the picture, its edges and corners included, shows in the frame.
    const std::string resource = VarToStr(picture->GetPropertyValue("resourcename"));
    EXPECT_EQ(Run->PictureMismatches(resource, TPoint{box.Left, box.Top}), 0) << resource;
    EXPECT_GE(box.Left, inside.Left);
    EXPECT_GE(box.Top, inside.Top);
    EXPECT_LE(box.Right, inside.Right);
    EXPECT_LE(box.Bottom, ScreenBox(title).Top);
}

INSTANTIATE_TEST_SUITE_P(Cards, DemoStoryCards,
                         testing::Values("GS_StageStart", "GS_TaskStart", "GS_StageEnd", "GS_StylistEnd", "GS_GamesEnd",
                                         "GS_Comics_workshop", "GS_Comics_letters", "GS_Comics_final"));

// The cards that open the letter's task name no room: the player chooses the place the task is
// played in, so their words hold for every scene, in every language.
class DemoStoryCardWords : public TDemoRunTest, public testing::WithParamInterface<const char*> {
protected:
    // A new run in the test's language, settled on the main menu past its fade.
    void StartOnMainMenu()
    {
        Run.reset();
        Run = std::make_unique<TDemoRun>(m_prefs.Path(), GetParam());
        ASSERT_TRUE(Run->Start());
        ASSERT_TRUE(SettledPastFade("GS_Main"));
    }
    static std::string Lower(std::string t)
    {
        for (char& c : t)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return t;
    }
    // The card's title and text, lower case, each followed by a space, added to `drawn`; every glyph of
    // each drawn on the frame.
    void ReadCard(const std::string& card, std::string& drawn)
    {
        for (const char* line : {"label_title", "label_text"}) {
            const IWidgetPtr text = Run->Widget(card, line);
            ASSERT_TRUE(text) << card << " " << line;
            EXPECT_EQ(HiddenGlyph(*Run, text), "") << card << " " << line;
            drawn += Lower(UTF8Encode(text->GetPropertyValue("text").AsWideString())) + " ";
        }
    }
};

TEST_P(DemoStoryCardWords, TheCardsBeforeAChosenPlaceNameNoRoom)
{
    ASSERT_NO_FATAL_FAILURE(StartOnMainMenu());
    // Each room's name in the language, without its article.
    std::ifstream list(VELMORA_SOURCE_DIR "/data/ini/scenes.ini");
    std::stringstream text;
    text << list.rdbuf();
    const std::string all = text.str();
    std::vector<std::string> rooms;
    const std::regex scene("<scene_def name=\"([^\"]+)\"");
    for (auto it = std::sregex_iterator(all.begin(), all.end(), scene); it != std::sregex_iterator(); ++it) {
        std::string name = ML_ExpandString("%scene_" + (*it)[1].str() + "%");
        if (const std::size_t space = name.rfind(' '); space != std::string::npos)
            name = name.substr(space + 1);
        if (!name.empty())
            rooms.push_back(name);
    }
    ASSERT_GT(rooms.size(), 3u);
    // The word stands in the text with no letter on either side.
    const auto namesWord = [](const std::string& words, const std::string& word) {
        const auto letter = [](char c) { return std::isalpha(static_cast<unsigned char>(c)) || (c & 0x80); };
        for (std::size_t at = words.find(word); at != std::string::npos; at = words.find(word, at + 1))
            if ((at == 0 || !letter(words[at - 1])) &&
                (at + word.size() == words.size() || !letter(words[at + word.size()])))
                return true;
        return false;
    };
    for (const char* card : {"GS_StageStart", "GS_TaskStart"}) {
        ASSERT_TRUE(Run->Game()->Show(card, nullptr));
        ASSERT_TRUE(SettledPastFade(card));
        for (const char* line : {"label_title", "label_text"}) {
            const std::string words =
                Lower(UTF8Encode(Run->Widget(card, line)->GetPropertyValue("text").AsWideString()));
            EXPECT_FALSE(words.empty()) << card << " " << line;
            for (const std::string& room : rooms)
                EXPECT_FALSE(namesWord(words, Lower(room))) << card << " " << line << " names " << room << ": " << words;
        }
        Run->ClickWidget("button_close");
        ASSERT_TRUE(SettledPastFade("GS_Main"));
    }
}

// The card after the letter's level keeps what the cards before it promise: it names who wrote the
// letter, the gardener, and tells of the curse on his garden that the story's finale breaks; every
// glyph of it is drawn.
TEST_P(DemoStoryCardWords, TheCardAfterTheLettersLevelNamesItsWriterAndTheCurse)
{
    const std::string language = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartOnMainMenu());
    const std::vector<std::string> words =
        language == "de" ? std::vector<std::string>{"gärtner", "fluch"} : std::vector<std::string>{"gardener", "curse"};
    ASSERT_NE(Lower(ML_ExpandString("%case_third_case%")).find(words[0]), std::string::npos) << language;
    ASSERT_NE(Lower(ML_ExpandString("%voodoo_finale_won%")).find(words[1]), std::string::npos) << language;
    ASSERT_TRUE(Run->Game()->Show("GS_Comics_workshop", nullptr));
    ASSERT_TRUE(SettledPastFade("GS_Comics_workshop"));
    const IWidgetPtr text = Run->Widget("GS_Comics_workshop", "label_text");
    ASSERT_TRUE(text);
    EXPECT_EQ(HiddenGlyph(*Run, text), "") << language;
    const std::string drawn = Lower(UTF8Encode(text->GetPropertyValue("text").AsWideString()));
    for (const std::string& word : words)
        EXPECT_NE(drawn.find(word), std::string::npos) << language << ": \"" << drawn << "\" does not tell of " << word;
}

// The cards from the key's note to the ends of the cases without people keep to what the story does:
// the note points to the cellar, the task of that name, whose card says what was there, names each
// client of the closing case with her own match, says that the gardener's curse is still open and
// introduces the stylist, whose case may come next; the stylist's and the games rooms' cases each
// close with a card that names them. Read from the drawn cards, every glyph shown.
TEST_P(DemoStoryCardWords, TheCellarsNoteAndCardAgreeAndEachCaseWithoutPeopleClosesWithACard)
{
    const std::string language = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartOnMainMenu());
    const bool de = language == "de";
    const std::string cellar = de ? "keller" : "cellar";
    EXPECT_NE(Lower(ML_ExpandString("%caption_lost_room%")).find(cellar), std::string::npos) << language;
    const std::vector<std::pair<std::string, std::vector<std::string>>> cards = {
        {"GS_Comics_letters", {cellar}},
        {"GS_StageEnd", {cellar, de ? "fluch" : "curse", de ? "erste fall" : "first case", de ? "stylistin" : "stylist"}},
        {"GS_StylistEnd", {de ? "stylistin" : "stylist"}},
        {"GS_GamesEnd", {de ? "spielzimmer" : "games rooms"}}};
    for (const auto& [card, words] : cards) {
        ASSERT_TRUE(Run->Game()->Show(card, nullptr)) << card;
        ASSERT_TRUE(SettledPastFade(card)) << card;
        std::string drawn;
        ASSERT_NO_FATAL_FAILURE(ReadCard(card, drawn));
        for (const std::string& word : words)
            EXPECT_NE(drawn.find(word), std::string::npos) << card << ": \"" << drawn << "\" does not tell of " << word;
        // Each client stands with her own match: Anna, Edgar, then Clara, Dmitri, no other name between.
        if (card == "GS_StageEnd") {
            std::size_t at = 0;
            std::vector<std::size_t> places;
            for (const char* name : {"anna", "edgar", "clara", "dmitri"}) {
                at = drawn.find(name, at);
                places.push_back(at);
                ASSERT_NE(at, std::string::npos) << card << ": \"" << drawn << "\" does not name " << name << " in turn";
            }
            EXPECT_EQ(drawn.find("clara"), places[2]) << "Clara stands after Anna's match";
            EXPECT_EQ(drawn.find("edgar"), places[1]);
        }
        Run->ClickWidget("button_close");
        ASSERT_TRUE(SettledPastFade("GS_Main")) << card;
    }
}

// The games rooms' card and the end card claim only what every way through the story keeps: a room
// left through "Skip the room" has a thing unfound, the finale may be skipped, and the gardener's case
// was a curse, not a loss. Read from the drawn cards, every glyph shown.
TEST_P(DemoStoryCardWords, TheGamesAndEndCardsHoldAfterASkippedRoomAndAFinaleSkipped)
{
    const std::string language = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartOnMainMenu());
    const bool de = language == "de";
    const std::vector<std::pair<std::string, std::string>> cards = {
        {"GS_GamesEnd",
         de ? "alle vier spielzimmer sind erledigt: ihr fall ist abgeschlossen, ohne jemanden zu vermitteln."
            : "all four games rooms are done: their case is closed, with no one to match."},
        {"GS_Comics_final",
         de ? "jeder fall ist abgeschlossen: anna und clara haben ihren partner gefunden, die stylistin hat ihre "
              "verlorenen sachen zurück, die vier spielzimmer sind erledigt, und die voodoo-puppe hinter dem fluch "
              "des gärtners ist gefunden. danke fürs spielen!"
            : "every case is closed: anna and clara have found their matches, the stylist has her lost things back, "
              "the four games rooms are done, and the voodoo doll behind the gardener's curse is found. thank you "
              "for playing!"}};
    for (const auto& entry : cards) {
        const std::string& card = entry.first;
        const std::string& words = entry.second;
        ASSERT_TRUE(Run->Game()->Show(card, nullptr)) << card;
        ASSERT_TRUE(SettledPastFade(card)) << card;
        std::string drawn;
        ASSERT_NO_FATAL_FAILURE(ReadCard(card, drawn));
        EXPECT_NE(drawn.find(words), std::string::npos) << card << ": \"" << drawn << "\"";
        Run->ClickWidget("button_close");
        ASSERT_TRUE(Run->FramesUntil([&] { return Run->Top() != card; }, 200)) << card;
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, DemoStoryCardWords, testing::Values("en", "de"));

// Each card's picture shows what its words tell: the letter slipped under the door, the note tied to
// the key, the cellar door opened on bricks. The frame shows the picture drawn for that thing, whole,
// where the card's picture stands, on the card whose drawn words name it.
TEST_P(DemoStoryCardWords, EachCardsPictureIsTheThingItsWordsTell)
{
    const std::string language = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartOnMainMenu());
    const bool de = language == "de";
    struct TCard {
        std::string card, picture, word;
    };
    const std::vector<TCard> cards = {{"GS_StageStart", "img_letter", de ? "brief" : "letter"},
                                      {"GS_Comics_letters", "img_key_note", de ? "zettel" : "note"},
                                      {"GS_StageEnd", "img_cellar_door", de ? "keller" : "cellar"}};
    for (const TCard& c : cards) {
        SCOPED_TRACE(c.card);
        ASSERT_TRUE(Run->Game()->Show(c.card, nullptr));
        ASSERT_TRUE(SettledPastFade(c.card));
        std::string drawn;
        ASSERT_NO_FATAL_FAILURE(ReadCard(c.card, drawn));
        const IWidgetPtr picture = Run->Widget(c.card, "picture");
        ASSERT_TRUE(picture);
        EXPECT_NE(drawn.find(c.word), std::string::npos) << "\"" << drawn << "\" does not tell of " << c.word;
        const TPoint centre = WidgetScreenCentre(picture);
        const TPoint corner{centre.X - picture->GetWidth() / 2, centre.Y - picture->GetHeight() / 2};
        EXPECT_EQ(Run->PictureMismatches(c.picture, corner), 0) << "the frame does not show " << c.picture;
        Run->ClickWidget("button_close");
        ASSERT_TRUE(SettledPastFade("GS_Main"));
    }
}

// A screen with the hand pointer shown over the main menu: once the mouse has moved on, the place
// where the arrow stood when the screen came shows what a frame drawn whole shows there (no stale
// arrow beside the hand), and the hand shows at the mouse.
class DemoPointerOverScreen : public TDemoRunTest, public testing::WithParamInterface<const char*> {};

TEST_P(DemoPointerOverScreen, TheArrowLeavesNoTraceBesideTheHand)
{
    const std::string screen = GetParam();
    ASSERT_TRUE(Run->Start());
    ASSERT_TRUE(SettledPastFade("GS_Main"));
    const TPoint arrowAt{120, 690}, handAt{900, 320};
    Run->MoveTo(arrowAt);
    Run->Frames(3);
    ASSERT_EQ(Run->CursorMismatch(arrowAt), "");
    ASSERT_TRUE(Run->Game()->Show(screen, nullptr));
    ASSERT_TRUE(SettledPastFade(screen));
    Run->MoveTo(handAt);
    Run->Frames(5);
    EXPECT_EQ(Run->CursorMismatch(handAt), "");
    const auto around = [&] {
        std::vector<std::uint32_t> drawn;
        for (std::int32_t y = arrowAt.Y - 8; y < arrowAt.Y + 40; ++y)
            for (std::int32_t x = arrowAt.X - 8; x < arrowAt.X + 40; ++x) {
                const TRGBQuad p = Run->Pixel(x, y);
                drawn.push_back(std::uint32_t(p.rgbRed) << 16 | std::uint32_t(p.rgbGreen) << 8 | p.rgbBlue);
            }
        return drawn;
    };
    const std::vector<std::uint32_t> shown = around();
    Run->Engine()->AddDirtyRect(TRect{0, 0, 1024, 768});
    Run->Frame();
    EXPECT_EQ(shown, around()) << "where the arrow stood, the frame shows what is no longer there";
}

INSTANTIATE_TEST_SUITE_P(Screens, DemoPointerOverScreen,
                         testing::Values("GS_Comics_workshop", "GS_Comics_letters", "GS_Comics_final", "GS_Magnifier"));

}  // namespace
