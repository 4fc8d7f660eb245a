// TMiniGameWidget: the base of the mini-games. A group whose pieces, pictures and effects are
// its children: it takes every mouse message over a child for itself and remembers the child hit
// (the picked widget), moves follower widgets with the mouse inside a follow area (switching the
// game's cursor between "none" and "default"), keeps a block area for dragging, chains effect
// widgets made from templates through their "next" lists, and ends a game by Win or Skip. The
// screen holding a game sees it through the properties "win", "need_skip" and "id".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/objects/Params.h"
#include "widgets/core/GroupWidget.h"

using TStrArray = std::vector<std::string>;
using TIntArray = std::vector<std::int32_t>;

// A widget (path from the game) placed at kx·x + dx, ky·y + dy of the mouse point.
struct TFollower {
    std::string Name;
    double Kx = 0.0;
    double Ky = 0.0;
    double Dx = 0.0;
    double Dy = 0.0;
};

// The templates a game makes by name and plays wrongly without, as loaded: its own "widgetfactories"
// must hold each, since a game makes templates while it loads, before it has an owner. Feedback
// templates that a game plays only when present are not listed.
class IMiniGameTemplates : public virtual IInterface {
public:
    virtual TStrArray NeededTemplates() const = 0;
};

class TMiniGameWidget : public TVisualGroupWidget, public IMiniGameTemplates {
public:
    // The group's load, then the counters and the follow and block areas.
    void DoLoad(const IHierStoragePtr& storage) override;
    const TWidgetAttributes& Attributes() const override { return AttributeList(); }
    static const TWidgetAttributes& AttributeList();
    // The group's, then need_skip (only while the game is not won).
    void Init(const IWidgetOwnerPtr& owner) override;
    void Done() override;
    // The game itself when a child lies under the point (the child is remembered); nothing otherwise.
    IWidgetPtr GetWidgetByPos(TPoint point) override;
    // The group's handling, then the last mouse point is kept.
    bool ProcessMouse(std::uint32_t message, TPoint point, std::int32_t buttons) override;

    // Marks the game won, hides the followers, restores the cursor and makes the "win" template once
    // with the parameters.
    virtual void Win(const IParamCollectionPtr& params);
    // Whether the last pushed animation still runs.
    virtual bool IsAnimate();
    // The player's request to end the game: Win with no parameters.
    virtual void Skip();
    // "win"; a game adds its own.
    TStrArray NeededTemplates() const override { return {"win"}; }

    // The id counter, then it grows by one.
    std::int32_t GetSuf_ID() { return m_idCounter++; }
    // The pieces between separators; an empty text gives one empty piece.
    static TStrArray ParseStringToArray(const std::string& text, char separator);
    // Outside the block rectangle (edges inside), only with "block_drag".
    bool PosInBlockArea(TPoint point) const;
    // The name of the child under the owner's cursor, "null_widget" when none.
    std::string PickedWidgetName();
    void ParseFollowers(const std::string& text);
    void FollowUpdate(TPoint point);
    // Inside the follow mask (when it exists) or the follow rectangle.
    bool FollowAreaCatch(TPoint point);
    // The path an alias of the widget's "aliases" gives for the name; empty when none.
    static std::string GetAliasePropertyValue(const IWidgetPtr& widget, const std::string& name);
    // Starts the widget after the last pushed animation, or at once.
    void PushAnim(const IWidgetPtr& widget);
    // The same on a chain of the caller's own; `last` becomes the widget.
    void PushAnimDestination(const IWidgetPtr& widget, IWidgetPtr& last);
    // "id" := a fresh number; then prefix1, prefix2, … of the widget while they read something.
    void InitAnimParams(const IParamCollectionPtr& params, const IWidgetPtr& widget, const std::string& prefix);

    bool GetActive() const { return m_active; }
    void SetActive(bool value) { m_active = value; }
    bool GetWin() const { return m_win; }
    bool GetNeedSkip() const { return m_needSkip; }
    const IWidgetPtr& GetPickedWidget() const { return m_pickedWidget; }
    const std::vector<TFollower>& GetFollowers() const { return m_followers; }
    TPoint GetLastMousePoint() const { return m_lastMousePoint; }
    // The block rectangle as loaded.
    std::int32_t GetBlockLeft() const { return m_blockLeft; }
    std::int32_t GetBlockTop() const { return m_blockTop; }
    std::int32_t GetBlockWidth() const { return m_blockWidth; }
    std::int32_t GetBlockHeight() const { return m_blockHeight; }
    const std::string& GetLastAnimName() const { return m_lastAnimName; }

protected:
    // The current cursor of the game the owner chain leads to, when it has cursors.
    void SetGameCursor(const std::string& name);
    // A new empty parameter collection.
    static IParamCollectionPtr NewParams();
    // "win" turned off again by a game that has reported its end.
    void SetWin(bool value) { m_win = value; }

private:
    // The child that carries the "next" list of an animation widget; nothing when it has no alias.
    static std::string NextNodePath(const IWidgetPtr& widget);
    static IWidgetPtr NextNode(const IWidgetPtr& widget);
    void ChainAfter(const IWidgetPtr& last, const IWidgetPtr& widget);
    void HideFollowers();

    std::int32_t m_idCounter = 0;
    std::string m_lastAnimName = "null_widget";
    bool m_active = false;
    IWidgetPtr m_pickedWidget;
    std::vector<TFollower> m_followers;
    std::int32_t m_followLeft = 0;
    std::int32_t m_followTop = 0;
    std::int32_t m_followWidth = 0;
    std::int32_t m_followHeight = 0;
    std::string m_followMask = "null_widget";
    std::int32_t m_blockLeft = 0;
    std::int32_t m_blockTop = 0;
    std::int32_t m_blockWidth = 0;
    std::int32_t m_blockHeight = 0;
    bool m_blockDrag = false;
    bool m_needSkip = false;
    bool m_win = false;
    TPoint m_lastMousePoint;
};
