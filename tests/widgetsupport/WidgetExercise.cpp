/*
 * Drives any widget tree with a repeatable stream of mouse and keyboard input, and builds XML
 * samples of a widget kind to load into such a tree. The input depends only on the seed, the frame
 * number and the tree's current bounds, so a failing run can be repeated. The numeric samples are
 * made by loading a widget once through a storage that notes which attributes it reads as numbers,
 * then writing one chosen value into all of those.
 */
#include "tests/widgetsupport/WidgetExercise.h"

#include <algorithm>
#include <array>
#include <set>

#include "engine/InputCodes.h"
#include "foundation/objects/ObjectLoading.h"
#include "foundation/storage/XMLStorage.h"
#include "platform/KeyCodes.h"
#include "widgets/core/WidgetRoutines.h"

namespace {

constexpr std::array<std::uint32_t, 11> Keys = {KEY_Left,   KEY_Right, KEY_Up,     KEY_Down, KEY_Return, KEY_Backspace,
                                                KEY_Delete, KEY_Home,  KEY_End,    KEY_Tab,  KEY_Escape};

// A point of a 5 × 4 grid over the area, picked by n.
TPoint GridPoint(const TRect& area, std::uint32_t n)
{
    // The difference is taken in 64 bits because edges near both ends of the 32-bit range would
    // overflow it. An empty area counts as one pixel, so the point falls on its top left corner.
    const std::int64_t w = std::max<std::int64_t>(std::int64_t{area.Right} - area.Left, 1);
    const std::int64_t h = std::max<std::int64_t>(std::int64_t{area.Bottom} - area.Top, 1);
    const std::int64_t col = n % 5, row = (n / 5) % 4;
    // Takes the middle of a cell: in an area 100 wide from 0 the columns lie at 10, 30, 50, 70 and
    // 90.
    return TPoint{static_cast<std::int32_t>(area.Left + w * (2 * col + 1) / 10),
                  static_cast<std::int32_t>(area.Top + h * (2 * row + 1) / 8)};
}

}  // namespace

void ExerciseWidgetTree(TWidgetHost& host, TRecordingEngine& engine, const TExerciseScript& script)
{
    const TRect screen{0, 0, host.GetScreen() ? host.GetScreen()->GetWidth() : 0,
                       host.GetScreen() ? host.GetScreen()->GetHeight() : 0};
    auto mouse = [&](std::uint32_t message, TPoint point, std::int32_t held) {
        // The engine's cursor moves first, so a widget that asks for it while handling the message
        // sees the same point.
        engine.SetCursorPos(point);
        host.ProcessMouse(message, point, held);
    };
    auto key = [&](std::uint32_t kind, std::uint32_t code) { host.ProcessKeyboard(kind, code, 0); };
    for (int frame = 0; frame < script.Frames; ++frame) {
        // The area is taken again each frame: the tree may move or grow.
        TRect area;
        WidgetRoutines::GetScreenBoundRect(host.GetRoot(), area);
        // Only the part on the screen is aimed at; a tree wholly outside it, or without size, gets
        // input over the whole screen.
        area = TRect{std::max(area.Left, screen.Left), std::max(area.Top, screen.Top),
                     std::min(area.Right, screen.Right), std::min(area.Bottom, screen.Bottom)};
        if (area.Right <= area.Left || area.Bottom <= area.Top)
            area = screen;
        // The factor matches the seven steps below, so seed 1 begins where seed 0 is after one
        // round. From round to round n * 3 grows by 21, one more than the 20 grid points, so each
        // step moves on to the next point.
        const std::uint32_t n = script.Seed * 7u + static_cast<std::uint32_t>(frame);
        const TPoint p = GridPoint(area, n * 3u);
        const TPoint q = GridPoint(area, n * 3u + 7u);
        switch (frame % 7) {
        case 0: mouse(MM_Move, p, MB_None); break;
        case 1:
            mouse(MM_LeftDown, p, MB_Left);
            mouse(MM_LeftUp, p, MB_None);
            break;
        case 2:
            mouse(MM_LeftDown, p, MB_Left);
            mouse(MM_Move, TPoint{(p.X + q.X) / 2, (p.Y + q.Y) / 2}, MB_Left);
            mouse(MM_Move, q, MB_Left);
            // The button stays down through this frame's RunFrame, so the tree runs a frame in
            // mid-drag. The next step releases it at its own q, not at this one.
            break;
        case 3: mouse(MM_LeftUp, q, MB_None); break;
        case 4:
            mouse(MM_RightDown, p, MB_Right);
            mouse(MM_RightUp, p, MB_None);
            mouse(MM_LeftDouble, p, MB_Left);
            break;
        case 5:
            // Each round moves n on by 7, which shares no factor with the 11 keys, so 11 rounds
            // (77 frames) press them all.
            key(KK_Down, Keys[n % Keys.size()]);
            key(KK_Up, Keys[n % Keys.size()]);
            break;
        default: key(KK_Char, 'a' + n % 26); break;
        }
        host.RunFrame(script.FrameMs);
        if (script.AfterFrame)
            script.AfterFrame();
    }
}

std::string SampleWidgetElement(const std::string& kind)
{
    // The kind goes into the XML unescaped, so it must hold no quotes or markup characters.
    return "<widget type=\"" + kind +
           "\" name=\"w\" visible=\"yes\" mousestop=\"yes\" anchor_left=\"40\" anchor_top=\"30\" width=\"120\" "
           "height=\"90\" resourcename=\"img_key\" text=\"Ab\" framescount=\"2\" cols=\"2\" rows=\"2\" loop=\"yes\">"
           "<widgets><widget type=\"image_widget\" name=\"inner\" visible=\"yes\" mousestop=\"yes\" "
           "resourcename=\"img_flower\"/><widget type=\"rect_widget\" name=\"box\" visible=\"yes\" anchor_left=\"8\" "
           "width=\"20\" height=\"20\" color=\"$FF336699\"/></widgets></widget>";
}

namespace {

// An XML storage that notes the name of every attribute read with a numeric default.
class TAttrRecordingStorage : public TXMLStorage {
public:
    using TXMLStorage::GetAttr;
    TVariant GetAttr(const std::string& name, const TVariant& def) override
    {
        // Booleans are ruled out by their own test, so attributes read as flags are not later
        // overwritten with a number.
        if (def.Type() != varBoolean && def.IsNumeric())
            NumericNames.insert(name);
        return TXMLStorage::GetAttr(name, def);
    }
    std::set<std::string> NumericNames;
};

}  // namespace

// The first two are the ends of the signed 32-bit range, the third truncates to zero as an
// integer, and the last fits a double but no float or integer type.
const std::vector<std::pair<std::string, std::string>> ExtremeNumbers = {
    {"max", "2147483647"}, {"min", "-2147483648"}, {"tiny", "0.000000001"}, {"huge", "-1E300"}};

std::string SampleWithNumericAttributes(const std::string& kind, const std::string& value)
{
    const std::string sample = SampleWidgetElement(kind);
    IHierStoragePtr parsed = XMLStorage::CreateStorageFromUTF8(sample);
    auto xml = std::dynamic_pointer_cast<TXMLStorage>(parsed);
    if (!xml || !xml->GetXMLElement())
        return {};
    auto recording = std::make_shared<TAttrRecordingStorage>();
    // The recorder works on the same element as the parsed storage. The widget made from it is
    // dropped, as only the names it asked for matter.
    recording->Init(xml->GetXMLElement(), xml->GetXMLDocument());
    EngineGeneralClasses::CreateByTypeAttrAndLoadItemFromStorage(recording);
    if (recording->NumericNames.empty())
        return {};
    // Written only after the load, so the widget was built from the sample's ordinary values.
    // Numeric attributes that the sample leaves out but the widget asks for are put in too.
    for (const std::string& name : recording->NumericNames)
        parsed->PutAttr(name, TVariant(value));
    std::string text;
    return xml->SaveToString(text) ? text : std::string();
}
