// The mini-games' headless fixture: a fresh registry with the widget, effect and mini-game kinds,
// a harness whose game has the cursors "default" and "none", and a test game on the base.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "effects/EffectClasses.h"
#include "foundation/objects/ClassRegistry.h"
#include "framework/GameCursors.h"
#include "minigames/MiniGameClasses.h"
#include "minigames/MiniGameWidget.h"
#include "tests/widgetsupport/WidgetHarness.h"

// The base alone, registered for tests as "test_minigame": active once loaded, and it records the
// mouse messages it is given with the child picked for each.
class TTestMiniGame : public TMiniGameWidget {
public:
    struct TMouseCall {
        std::uint32_t Message = 0;
        std::string Picked;
    };
    void DoLoad(const IHierStoragePtr& storage) override
    {
        TMiniGameWidget::DoLoad(storage);
        SetActive(true);
    }
    bool ProcessMouse(std::uint32_t message, TPoint point, std::int32_t buttons) override
    {
        const bool result = TMiniGameWidget::ProcessMouse(message, point, buttons);
        Calls.push_back(TMouseCall{message, GetPickedWidget() ? GetPickedWidget()->GetName() : std::string()});
        return result;
    }
    std::vector<TMouseCall> Calls;
};

class MiniGameTest : public testing::Test {
protected:
    void SetUp() override
    {
        RegisterWidgetTestClasses();
        RegisterEffectClasses();
        RegisterMiniGameClasses();
        GeneralClasses::AddClass<TTestMiniGame>("test_minigame");
        H = std::make_unique<TWidgetHarness>(400, 300);
        auto cursors = TAbstractObject::Create<TCursorCollection>();
        for (const char* name : {"default", "none"}) {
            auto cursor = TAbstractObject::Create<TCursor>();
            cursor->SetName(name);
            cursors->Add(cursor);
        }
        cursors->SetCurrentCursor("default");
        Cursors = cursors;
        H->Game->Cursors = cursors;
    }
    void TearDown() override
    {
        H.reset();
        UnregisterWidgetTestClasses();
    }
    std::string CurrentCursor() const
    {
        ICursorPtr cursor = Cursors->GetCurrentCursor();
        return cursor ? cursor->GetName() : std::string();
    }
    // The screen point at the centre of a widget (a path from the root): where mouse input is sent
    // to reach it by name.
    TPoint CentreOf(const std::string& path) const
    {
        IWidgetPtr widget = H->Widget(path);
        if (!widget)
            return TPoint{-1, -1};
        TRect rect;
        widget->GetBoundRect(rect);
        const TPoint origin = widget->ScreenToWidget(TPoint{0, 0});
        return TPoint{(rect.Left + rect.Right) / 2 - origin.X, (rect.Top + rect.Bottom) / 2 - origin.Y};
    }
    // Frames until the game's animation queue has ended, at most `limit`; whether it ended.
    bool RunUntilStill(TMiniGameWidget& game, int limit = 200)
    {
        for (int i = 0; i < limit; ++i) {
            if (!game.IsAnimate())
                return true;
            H->Frame(20);
        }
        return !game.IsAnimate();
    }

    std::unique_ptr<TWidgetHarness> H;
    std::shared_ptr<TCursorCollection> Cursors;
};

// A factory element: `name` making the widget element `widget`.
inline std::string FactoryXml(const std::string& name, const std::string& widget)
{
    return "<widgetfactory type=\"WidgetFactory\" name=\"" + name + "\"><widgetstring>" + widget +
           "</widgetstring></widgetfactory>";
}

// A 20×20 box named `name` at (x, y).
inline std::string BoxXml(const std::string& name, int x, int y)
{
    return "<widget type=\"test_box\" name=\"" + name + "\" visible=\"yes\" mousestop=\"yes\" anchor_left=\"" +
           std::to_string(x) + "\" anchor_top=\"" + std::to_string(y) + "\" width=\"20\" height=\"20\"/>";
}
