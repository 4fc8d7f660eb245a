// The demo's widget gallery: it names every widget kind registered so far, loads without a
// report, and each of its pages runs and draws consistently. The pictures themselves are
// rendered by the render tool's test (build/gallery/).
#include "tests/widgetsupport/WidgetHarness.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "foundation/core/Diagnostics.h"
#include "foundation/core/Random.h"
#include "foundation/objects/ClassRegistry.h"
#include "foundation/text/Strings.h"
#include "effects/EffectClasses.h"
#include "engine/ResourceInterfaces.h"
#include "widgets/controls/ListBoxControl.h"
#include "widgets/WidgetClasses.h"

namespace {

// Checks the demo's gallery markup in two ways: as text compared with the class registry, and as
// live widgets on a harness. The text is read from disk anew for each use, and a file that cannot
// be opened gives an empty string. The registry test fills and empties the registry itself. The
// page tests share a fixture that sets the data folder and registers the classes; each then builds
// its own harness, loads the gallery, steps frames and looks at widgets, host events or played
// sounds.
std::string GalleryText()
{
    std::ifstream file(VELMORA_GALLERY_FILE, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(Gallery, NamesEveryRegisteredWidgetKind)
{
    // Both sides of the search are lower-cased, so the case of a kind's name in the markup does
    // not matter.
    std::string gallery = LowerCase(GalleryText());
    ASSERT_FALSE(gallery.empty()) << VELMORA_GALLERY_FILE;
    // Starts from an empty registry, so classes left by another test in the same process are not
    // asked for. The assertion above returns before anything is registered and needs no clean-up.
    GeneralClasses::ResetRegistry();
    RegisterWidgetClasses();
    RegisterEffectClasses();
    std::vector<std::string> kinds;
    const TClassesRegistry& registry = GeneralClasses::Registry();
    for (int i = 0; i < registry.Count(); ++i)
        kinds.push_back(registry.Item(i).name);
    std::vector<std::string> missing;
    for (const std::string& kind : kinds) {
        // An instance is created just to ask whether it is a widget; registered classes that are
        // not, need no cell.
        if (!Supports<IWidget>(GeneralClasses::CreateObjectByString(kind)))
            continue;
        // The closing quote is part of the search, so a kind whose name merely begins a longer one
        // is not taken as present. The markup must write the attribute with double quotes and no
        // spaces around the equals sign.
        if (gallery.find("type=\"" + LowerCase(kind) + "\"") == std::string::npos)
            missing.push_back(kind);
    }
    GeneralClasses::ResetRegistry();
    EXPECT_TRUE(missing.empty()) << "add a cell for each of these kinds to the gallery: "
                                 << ::testing::PrintToString(missing);
}

// Points the data folder at the source tree before classes are registered and a harness is built,
// and undoes this in reverse order afterwards.
class GalleryPages : public testing::Test {
protected:
    void SetUp() override
    {
        // Shared widget files (the fade) are read from the source tree, laid out as the
        // application folder is.
        const char* old = std::getenv("VELMORA2_DATA");
        // Copied before setenv, which may invalidate the pointer from getenv. A null must not
        // reach the string, so an unset variable is kept as empty, and TearDown then unsets it.
        m_oldData = old ? old : "";
        setenv("VELMORA2_DATA", VELMORA_SOURCE_DIR, 1);
        RegisterWidgetTestClasses();
        RegisterEffectClasses();
    }
    void TearDown() override
    {
        // The widgets go first, while their classes are still registered.
        H.reset();
        UnregisterWidgetTestClasses();
        if (m_oldData.empty())
            unsetenv("VELMORA2_DATA");
        else
            setenv("VELMORA2_DATA", m_oldData.c_str(), 1);
    }
    std::unique_ptr<TWidgetHarness> H = nullptr;

private:
    std::string m_oldData;
};

TEST_F(GalleryPages, LoadWithoutReportsAndEveryPageDrawsWhatItReports)
{
    H = std::make_unique<TWidgetHarness>(1024, 768);
    // With the demo's pictures, as the program shows the gallery: a picture missing is reported.
    ASSERT_GT(H->Engine->LoadResourceList(VELMORA_DEMO_RESOURCES, VELMORA_APP_FOLDER), 0) << VELMORA_DEMO_RESOURCES;
    // Capturing starts after the resource list is loaded, so the count at the end covers loading
    // the gallery and running its pages.
    Diagnostics::TCapture capture;
    ASSERT_TRUE(H->Load(GalleryText()));
    H->SetRepaintCheck(true);
    H->Frame(20);
    IWidgetCollectionPtr pages = H->Widget("pages")->GetWidgets();
    ASSERT_TRUE(pages);
    // Without pages both loops below would pass with nothing checked.
    ASSERT_GT(pages->GetCount(), 0);
    for (int i = 0; i < pages->GetCount(); ++i) {
        IWidgetPtr page = pages->GetItemsI(i);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test: "page_input" gives 0, "my_page_" gives npos.
        EXPECT_EQ(page->GetName().rfind("page_", 0), 0u) << page->GetName();
        EXPECT_EQ(page->GetVisible(), i == 0) << "only the first page starts visible: " << page->GetName();
    }
    // Shows one page at a time, hiding the others before it plays, so each page's frames are its
    // own.
    for (int i = 0; i < pages->GetCount(); ++i) {
        for (int j = 0; j < pages->GetCount(); ++j)
            pages->GetItemsI(j)->SetVisible(i == j);
        pages->GetItemsI(i)->Play();
        H->Frames(3, 20);
    }
    EXPECT_EQ(capture.Count(), 0) << capture.Text();
}

// The page buttons and the controls page report to the host, which the demo turns into pages and
// its event line.
TEST_F(GalleryPages, ControlsReportTheirEventsToTheHost)
{
    // The resource list is not loaded in this test; the refused character checked further down
    // depends on that.
    H = std::make_unique<TWidgetHarness>(1024, 768);
    ASSERT_TRUE(H->Load(GalleryText()));
    IWidgetCollectionPtr pages = H->Widget("pages")->GetWidgets();
    for (int j = 0; j < pages->GetCount(); ++j)
        pages->GetItemsI(j)->SetVisible(pages->GetItemsI(j)->GetName() == "page_controls");
    // Pages fade in: clicks reach the page once its fade has ended.
    H->Frames(20, 20);
    // Gives the screen point of a widget's middle. The screen's zero point in widget coordinates
    // is the negated offset, so subtracting it adds the offset: with bounds 200 to 240 and an
    // origin of -100, the result is 220 + 100 = 320. It is worked out at each call, so it follows
    // the current layout.
    auto centre = [&](const std::string& path) {
        TRect rect;
        H->Widget(path)->GetBoundRect(rect);
        TPoint origin = H->Widget(path)->ScreenToWidget(TPoint{0, 0});
        return TPoint{(rect.Left + rect.Right) / 2 - origin.X, (rect.Top + rect.Bottom) / 2 - origin.Y};
    };
    H->Click(centre("nav/next"));
    H->Click(centre("pages/page_controls/checkbox/checkbox"));
    H->Click(centre("pages/page_controls/button_props/hide"));
    // Three clicks but two events: the hide button acts on the key inside the gallery and reports
    // nothing to the host.
    ASSERT_EQ(H->Host->GetEvents().size(), 2u);
    EXPECT_EQ(H->Host->GetEvents()[0].Sender.lock(), H->Widget("nav/next"));
    EXPECT_EQ(H->Host->GetEvents()[0].Code, ce_ButtonClick);
    EXPECT_EQ(H->Host->GetEvents()[1].Code, ce_CheckBoxToggled);
    EXPECT_FALSE(H->Widget("pages/page_controls/button_props/key")->GetVisible());
    H->Click(centre("pages/page_controls/button_props/show"));
    EXPECT_TRUE(H->Widget("pages/page_controls/button_props/key")->GetVisible());

    // The input page, with rows as the demo adds them, drawn only where it reports changes.
    for (int j = 0; j < pages->GetCount(); ++j)
        pages->GetItemsI(j)->SetVisible(pages->GetItemsI(j)->GetName() == "page_input");
    auto list = Supports<IListBoxControl>(H->Widget("pages/page_input/list_box/list"));
    ASSERT_TRUE(list);
    for (const char* row : {"one", "two", "three", "four", "five", "six", "seven", "eight"})
        list->Add(row, "");
    H->Frames(20, 20);  // the page's fade
    H->SetRepaintCheck(true);
    // This page fades in too.
    H->Frames(20, 20);
    // Drops what the controls page reported, so index 0 below is the list's event.
    H->Host->ClearEvents();
    TPoint listCentre = centre("pages/page_input/list_box/list");
    H->Click(TPoint{listCentre.X - 20, listCentre.Y});
    H->Click(centre("pages/page_input/list_box/list/button_down"));
    H->Frame(20);
    // No keyboard capture is set by hand here, so this click has to come before the character.
    H->Click(centre("pages/page_input/edit_box/edit"));
    H->Char('q');
    H->Frame(20);
    TPoint knob = centre("pages/page_input/track_bars/horizontal/image_slider");
    H->Drag(knob, TPoint{knob.X + 100, knob.Y});
    H->Frame(20);
    std::vector<int> codes;
    for (const auto& event : H->Host->GetEvents())
        codes.push_back(event.Code);
    // The list and the edit box give one event each, in that order. The drag may report several
    // changes, so only a minimum is fixed and everything from index 2 on must come from the track
    // bar.
    ASSERT_GE(codes.size(), 3u);
    EXPECT_EQ(codes[0], ce_ListBoxSelect);
    EXPECT_EQ(codes[1], ce_EditChar) << "refused here, where the demo's font is not loaded";
    for (std::size_t i = 2; i < codes.size(); ++i)
        EXPECT_EQ(codes[i], ce_TrackBarChanged);
    EXPECT_EQ(list->GetCurrentIndex(), 3);
    EXPECT_GT(H->Widget("pages/page_input/track_bars/horizontal")->GetPropertyValue("position").AsInteger(), 0);
}

}  // namespace

namespace {

// The demo's font as the data build paints and stages it: a glyph for every printable ISO 8859-1
// character, so the input page's edit box takes accented letters and capitalizes them.
TEST_F(GalleryPages, TheDemoFontCoversLatin1AndTheEditBoxTakesAccentedLetters)
{
    H = std::make_unique<TWidgetHarness>(1024, 768);
    ASSERT_GT(H->Engine->LoadResourceList(VELMORA_DEMO_RESOURCES, VELMORA_APP_FOLDER), 0) << VELMORA_DEMO_RESOURCES;
    auto font = Supports<IFontResource>(H->Engine->GetResource("demo_font"));
    ASSERT_TRUE(font);
    std::vector<unsigned> missing;
    for (char16_t c = 0x20; c <= 0xFF; ++c) {
        // Skips the control codes 0x7F to 0x9F: 0x7E and 0xA0 are checked, 0x80 is not.
        if ((c < 0x7F || c >= 0xA0) && !font->GetSymbol(std::u16string(1, c)))
            missing.push_back(c);
    }
    EXPECT_TRUE(missing.empty()) << "no glyph for " << ::testing::PrintToString(missing);

    ASSERT_TRUE(H->Load(GalleryText()));
    auto edit = H->Widget("pages/page_input/edit_box/edit");
    ASSERT_TRUE(edit);
    // The edit box gets the keys by direct capture, so no page has to be shown, faded in or
    // clicked first.
    H->Host->SetKeyboardCapture(edit);
    for (char16_t c : std::u16string(u"\u00E9\u00FF\u00E6\u00DF"))
        EXPECT_TRUE(H->Char(c));
    // The capital of ÿ is U+0178, beyond the range checked above, and a plain Y is expected in its
    // place; ß stays as it is.
    EXPECT_EQ(edit->GetPropertyValue("text_utf8"), TVariant("\u00C9Y\u00C6\u00DF")) << "é ÿ æ ß capitalized";
}

TEST_F(GalleryPages, TheTimelinePageRunsItsChainToTheChimeAndAround)
{
    H = std::make_unique<TWidgetHarness>(1024, 768);
    // A fixed seed, set before the gallery loads, makes the timeline's random choice repeatable.
    SetGlobalRandom(std::make_shared<TRandom>(7));
    ASSERT_GT(H->Engine->LoadResourceList(VELMORA_DEMO_RESOURCES, VELMORA_APP_FOLDER), 0) << VELMORA_DEMO_RESOURCES;
    Diagnostics::TCapture capture;
    ASSERT_TRUE(H->Load(GalleryText()));
    const IWidgetPtr timeline = H->Widget("pages/page_timeline/flash_timeline/timeline");
    ASSERT_TRUE(timeline);
    H->Frame(20);
    // With the frame before, this makes 20 + 70 * 20 = 1420 of timeline time, by which the star
    // must have reached its place.
    H->Frames(70, 20);
    EXPECT_EQ(timeline->GetWidget("star")->GetAnchorLeft(), 200.0) << "slid in";
    std::vector<std::string> sounds;
    // Stops at the first frame with a sound on record, so the list is copied only once; 400 frames
    // bound the wait if none is played.
    for (int i = 0; i < 400 && sounds.empty(); ++i) {
        H->Frame(20);
        for (const TSoundCall& call : H->Engine->PlayedSounds)
            sounds.push_back(call.Name);
    }
    EXPECT_EQ(sounds, std::vector<std::string>{"chime"});
    EXPECT_TRUE(timeline->GetWidget("flower")->GetVisible() || timeline->GetWidget("clock")->GetVisible())
        << "one of the two came in at random";
    EXPECT_EQ(timeline->GetWidget("shape")->GetAnchorLeft(), 380.0) << "the branch stopped the move at its end";
    bool over = false;
    for (int i = 0; i < 200 && !over; ++i) {
        H->Frame(20);
        // The star rests at 200 after sliding in, so a smaller value means its slide has begun
        // again.
        over = timeline->GetWidget("star")->GetAnchorLeft() < 200.0;
    }
    EXPECT_TRUE(over) << "the timeline starts over";
    // Withdraws the seeded generator so that it does not carry over into later tests.
    SetGlobalRandom(nullptr);
    EXPECT_EQ(capture.Count(), 0) << capture.Text();
}

}  // namespace
