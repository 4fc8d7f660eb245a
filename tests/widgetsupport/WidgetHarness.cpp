/*
 * Runs a widget tree under a host on a recording engine, so a test can feed it time and input and
 * look at the outcome. The fixture fills the shared class registry, then builds the harness; Load
 * gives the host a tree from XML, and Frame runs the host, logs the areas it reports and can
 * compare the screen with a complete redraw. Mouse helpers move the engine's cursor before passing
 * the message to the host. The test box notes the calls that reach it. Teardown goes in the
 * opposite order, harness first and registry last.
 */
#include "tests/widgetsupport/WidgetHarness.h"

#include "engine/EngineClasses.h"
#include "engine/Surface.h"
#include "foundation/objects/Attributes.h"
#include "foundation/objects/ClassRegistry.h"
#include "foundation/objects/FoundationClasses.h"
#include "functions/FunctionClasses.h"
#include "widgets/WidgetClasses.h"
#include "widgets/core/WidgetRoutines.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sstream>

using namespace EngineGeneralClasses;

// --- TTestBoxWidget -------------------------------------------------------------------

const TWidgetAttributes& TTestBoxWidget::AttributeList()
{
    using W = TTestBoxWidget;
    // Built on the first call and chained to the base class's list. Loading a colour writes the
    // field directly and leaves the visual-change flag alone, while writing the property goes
    // through SetColor, which raises the flag when the value differs.
    static const TWidgetAttributes list(&TSingleWidget::AttributeList(), {
        // Kept as AARRGGBB; the property is that number.
        TAttribute<W, TRGBQuad>("color").Default(ColorFromARGB(0xFFFFFFFF))
            .Loads([](W& w, TRGBQuad v) { w.m_color = ColorToARGB(v); })
            .SavesFrom([](W& w) { return ColorFromARGB(w.m_color); }).Saved(ESaved::WhenChanged)
            .ReadsVariant([](W& w) { return TVariant(w.GetColor()); })
            .WritesVariant([](W& w, const TVariant& v) { w.SetColor(static_cast<std::uint32_t>(v.AsInt64())); }),
        TAttribute<W, bool>("handles_mouse").Field(&W::HandlesMouse),
    });
    return list;
}

void TTestBoxWidget::DoLoad(const IHierStoragePtr& storage)
{
    TSingleWidget::DoLoad(storage);
    AttributeList().Load(*this, storage);
}

void TTestBoxWidget::DoSave(const IHierStoragePtr& storage)
{
    TSingleWidget::DoSave(storage);
    AttributeList().Save(*this, storage);
}

// The flag goes up only for a different colour, so setting the same one again asks for no redraw.
void TTestBoxWidget::SetColor(std::uint32_t argb)
{
    if (argb != m_color)
        SetVisualPropsChanged(true);
    m_color = argb;
}

void TTestBoxWidget::Update(std::int32_t dt)
{
    Updates.push_back(dt);
    TSingleWidget::Update(dt);
    // Called last, so the callback finds this dt already in Updates and the base class's update
    // done.
    if (OnUpdate)
        OnUpdate();
}

void TTestBoxWidget::Draw(const std::shared_ptr<ISurface>& surface, std::int32_t x, std::int32_t y)
{
    if (!surface || m_width <= 0 || m_height <= 0)
        return;
    ISurfacePtr box = TestResources::SolidSurface(m_width, m_height, m_color);
    // Source and target have the same size, so nothing is scaled. A level of 255 takes the fast
    // copy; any other level needs the normal mode to apply it.
    surface->CopyRect(box, TRect{0, 0, m_width, m_height}, TRect{x, y, x + m_width, y + m_height},
                      GetTransparentLevel(), GetTransparentLevel() == 255 ? bm_BltFast : bm_Normal);
}

void TTestBoxWidget::AfterUpdate(bool leaving, bool arriving)
{
    // Counted before the callback, which therefore sees a count that includes the current call.
    ++AfterUpdateCount;
    TSingleWidget::AfterUpdate(leaving, arriving);
    if (OnAfterUpdate)
        OnAfterUpdate();
}

// Records the call even when HandlesMouse is false, so a test can see messages the box was offered
// but declined.
bool TTestBoxWidget::ProcessMouse(std::uint32_t message, TPoint point, std::int32_t buttons)
{
    MouseCalls.push_back(TMouseCall{message, point, buttons});
    return HandlesMouse;
}

bool TTestBoxWidget::ProcessKeyboard(std::uint32_t kind, std::uint32_t, std::uint32_t)
{
    KeyCalls.push_back(kind);
    return true;
}

// --- Registration ---------------------------------------------------------------------

void RegisterWidgetTestClasses()
{
    // Emptied first so that registrations left by an earlier test cannot carry over into this one.
    GeneralClasses::ResetRegistry();
    RegisterFoundationClasses();
    RegisterEngineClasses();
    RegisterFunctionClasses();
    RegisterWidgetClasses();
    GeneralClasses::AddClass<TTestBoxWidget>("test_box");
}

void UnregisterWidgetTestClasses()
{
    GeneralClasses::ResetRegistry();
}

// --- TWidgetHarness ---------------------------------------------------------------------

TWidgetHarness::TWidgetHarness(std::int32_t width, std::int32_t height)
{
    Engine = std::make_shared<TRecordingEngine>();
    Engine->SetParam("ScreenWidth", TVariant(width));
    Engine->SetParam("ScreenHeight", TVariant(height));
    Screen = TAbstractObject::Create<TScreenHost>();
    Host = Screen;
    Host->SetName("host");
    Host->SetEngine(Engine);
    Game = TAbstractObject::Create<TFakeGame>();
    Game->SetName("game");
    Game->SetEngine(Engine);
    Host->SetGame(Game);
    Host->SetScreenSize(width, height);
}

TWidgetHarness::~TWidgetHarness()
{
    // The tree is cleared here, in the destructor's body, while the engine and game members are
    // still alive.
    Host->Clear();
}

bool TWidgetHarness::Load(const std::string& xml)
{
    return Host->LoadRootFromXml(xml, "test XML");
}

std::vector<TRect> TWidgetHarness::Frame(std::int32_t dt)
{
    std::vector<TRect> rects = Host->RunFrame(dt);
    // Logged before the check, so the frame number in a failure message counts from 1.
    FrameLog.push_back(rects);
    if (m_repaintCheck)
        CheckRepaint(rects);
    return rects;
}

bool TWidgetHarness::CheckRepaint(const std::vector<TRect>& rects)
{
    TPoint at;
    std::uint32_t drawn = 0, want = 0;
    if (!FindRepaintDifference(at, drawn, want))
        return true;
    // std::hex stays in force for both colours; the rectangles remain decimal because RectsText
    // formats them in a stream of its own.
    ADD_FAILURE() << "frame " << FrameLog.size() << ": pixel (" << at.X << "," << at.Y << ") is " << std::hex << drawn
                  << " after drawing the reported areas " << RectsText(rects) << " but " << want
                  << " when everything is drawn: an area was not reported";
    return false;
}

// On a false return the output values mean nothing: they may hold a difference that was found
// inside an exempt widget.
bool TWidgetHarness::FindRepaintDifference(TPoint& at, std::uint32_t& drawn, std::uint32_t& want)
{
    ISurfacePtr screen = Host->GetScreen();
    auto full = std::make_shared<TSurface>();
    full->SetSize(screen->GetWidth(), screen->GetHeight());
    Host->DrawAll(full);
    std::vector<TRect> exempt;
    for (const IWidgetPtr& widget : m_repaintExempt) {
        TRect rect;
        // Bounds are taken as they stand now, after the frame, so an exempt widget that moved is
        // not excused at its former place.
        WidgetRoutines::GetScreenBoundRect(widget, rect);
        exempt.push_back(rect);
    }
    const auto rowBytes = static_cast<std::size_t>(screen->GetWidth()) * sizeof(TRGBQuad);
    for (std::int32_t y = 0; y < screen->GetHeight(); ++y) {
        const TRGBQuad* a = screen->ConstScanLine(y);
        const TRGBQuad* b = full->ConstScanLine(y);
        // Whole rows are compared first, so only rows that differ pay for the search pixel by
        // pixel.
        if (std::memcmp(a, b, rowBytes) == 0)
            continue;
        for (std::int32_t x = 0; x < screen->GetWidth(); ++x) {
            drawn = ColorToARGB(a[x]);
            want = ColorToARGB(b[x]);
            if (drawn == want)
                continue;
            at = TPoint{x, y};
            if (std::none_of(exempt.begin(), exempt.end(), [&](const TRect& r) { return PtInRect(r, at); }))
                return true;
        }
    }
    return false;
}

void TWidgetHarness::Frames(int count, std::int32_t dt)
{
    for (int i = 0; i < count; ++i)
        Frame(dt);
}

namespace {
std::uint32_t DownMessage(TMouseButton button)
{
    switch (button) {
    case mbRight: return MM_RightDown;
    case mbMiddle: return MM_MiddleDown;
    case mbLeft: break;
    }
    // The left button, and any value outside the enum, ends up here.
    return MM_LeftDown;
}

std::uint32_t UpMessage(TMouseButton button)
{
    switch (button) {
    case mbRight: return MM_RightUp;
    case mbMiddle: return MM_MiddleUp;
    case mbLeft: break;
    }
    return MM_LeftUp;
}
}  // namespace

bool TWidgetHarness::Press(TPoint point, TMouseButton button)
{
    Engine->SetCursorPos(point);
    return Host->ProcessMouse(DownMessage(button), point, MB_None);
}

bool TWidgetHarness::Release(TPoint point, TMouseButton button)
{
    Engine->SetCursorPos(point);
    return Host->ProcessMouse(UpMessage(button), point, MB_None);
}

bool TWidgetHarness::Click(TPoint point, TMouseButton button)
{
    bool pressed = Press(point, button);
    // Kept as a separate statement: joined to the press by ||, the release would be skipped
    // whenever the press was handled, leaving the button down.
    bool released = Release(point, button);
    return pressed || released;
}

bool TWidgetHarness::Move(TPoint point, std::int32_t held)
{
    Engine->SetCursorPos(point);
    return Host->ProcessMouse(MM_Move, point, held);
}

bool TWidgetHarness::Drag(TPoint from, TPoint to, int steps)
{
    bool handled = Press(from);
    // At least one step, which prevents a division by zero below and makes sure a move reaches the
    // end point.
    steps = std::max(steps, 1);
    for (int i = 1; i <= steps; ++i) {
        // Multiplying before dividing keeps the integer steps even: X from 10 to 20 in 4 steps
        // gives 12, 15, 17, 20, and the last step lands exactly on the target.
        TPoint p{from.X + (to.X - from.X) * i / steps, from.Y + (to.Y - from.Y) * i / steps};
        // Move stands to the left of || so that it runs on every step, even after an earlier call
        // was handled.
        handled = Move(p, MB_Left) || handled;
    }
    return Release(to) || handled;
}

bool TWidgetHarness::KeyDown(std::uint32_t key, std::uint32_t modifiers)
{
    return Host->ProcessKeyboard(KK_Down, key, modifiers);
}

bool TWidgetHarness::KeyUp(std::uint32_t key, std::uint32_t modifiers)
{
    return Host->ProcessKeyboard(KK_Up, key, modifiers);
}

bool TWidgetHarness::Char(std::uint32_t character, std::uint32_t modifiers)
{
    return Host->ProcessKeyboard(KK_Char, character, modifiers);
}

std::uint32_t TWidgetHarness::Pixel(std::int32_t x, std::int32_t y) const
{
    return ColorToARGB(Host->GetScreen()->GetPixel(x, y));
}

void TWidgetTest::SetUp()
{
    // Must come before the harness, so the class names are known by the time a test loads XML.
    RegisterWidgetTestClasses();
    H = std::make_unique<TWidgetHarness>(200, 150);
}

void TWidgetTest::TearDown()
{
    // The harness lets go of its tree while the classes are still registered.
    H.reset();
    UnregisterWidgetTestClasses();
}

::testing::AssertionResult ColorsNear(std::uint32_t got, std::uint32_t want)
{
    // Compares one byte at a time, alpha included: 0xFF102030 is near 0xFF122030 (a difference of
    // 2) but not 0xFF132030 (3). The channels become signed ints so that the difference can be
    // negative.
    for (int shift = 0; shift < 32; shift += 8) {
        int a = static_cast<int>((got >> shift) & 0xFF), b = static_cast<int>((want >> shift) & 0xFF);
        if (std::abs(a - b) > 2)
            return ::testing::AssertionFailure() << std::hex << got << " is not near " << want;
    }
    return ::testing::AssertionSuccess();
}

std::string RectsText(const std::vector<TRect>& rects)
{
    std::ostringstream out;
    for (const TRect& r : rects)
        out << "(" << r.Left << "," << r.Top << "," << r.Right << "," << r.Bottom << ")";
    return rects.empty() ? std::string("(none)") : out.str();
}
