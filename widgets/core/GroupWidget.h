// Groups make the widget tree. TGroupWidget owns a child list, is the owner of its children,
// passes the owner services (engine, screen, event handler, cursor, dirty rectangles) up the
// chain and runs the children's frame passes. TVisualGroupWidget ("group_widget") draws the
// children (directly or through a cached picture), hit-tests them and hands out mouse messages
// as its "process_mouse_type" says.
#pragma once

#include <cstdint>

#include "widgets/core/OwnerWidget.h"
#include "widgets/core/VisualWidget.h"
#include "widgets/core/WidgetCollection.h"
#include "widgets/core/WidgetFactory.h"

class TGroupWidget : public TOwnerWidget<TVisualWidget> {
public:
    ~TGroupWidget() override;
    void CreateStructure() override;
    void DoLoad(const IHierStoragePtr& storage) override;
    void DoSave(const IHierStoragePtr& storage) override;
    const TWidgetAttributes& Attributes() const override { return AttributeList(); }
    static const TWidgetAttributes& AttributeList();
    void Unload() override;

    IWidgetPtr GetChildWidget(const TVariant& key) override;
    void Init(const IWidgetOwnerPtr& owner) override;
    void Done() override;
    void Refresh() override;
    void SetUpdated(bool value) override;
    // The own clock, then UpdateContent.
    void Update(std::int32_t dt) override;
    void Play() override;
    void Resume() override;
    void Stop() override;
    IWidgetCollectionPtr GetWidgets() override { return m_widgets; }
    // Sorts the children by z, lets them report, then reports the group's own area.
    void AfterUpdate(bool leaving, bool arriving) override;

    // The children's update pass, then the removal of the dead ones.
    virtual void UpdateContent(std::int32_t dt);

    // The group's factory of that name (case ignored), else the owner's; nothing without either.
    IWidgetPtr CreateWidget(const std::string& factoryName, const std::shared_ptr<IParamCollection>& params) override;

    // The child list when it may turn quiet (only a plain "group_widget"'s), else nullptr.
    TWidgetCollection* QuietCapableList() const
    {
        return m_widgets && m_widgets->GetQuietHolder() == this ? m_widgets.get() : nullptr;
    }

    // Nothing unless the element had "widgetfactories".
    const std::shared_ptr<TWidgetFactoryCollection>& GetFactories() const { return m_factories; }

protected:
    // The concrete list, for subclasses.
    const std::shared_ptr<TWidgetCollection>& Children() const { return m_widgets; }

    std::shared_ptr<TWidgetCollection> m_widgets;
    std::shared_ptr<TWidgetFactoryCollection> m_factories;
};

// How a visual group takes the mouse: hit test and distribution of messages.
enum TProcessMouseType : std::int32_t {
    pmt_TopByPos = 0,
    pmt_TopOrSelfByPos = 1,
    pmt_SelfByPos = 2,
    pmt_GiveToAll = 3,
    pmt_GiveToAllByPos = 4,
    pmt_GiveUntilProcessByPos = 5,
};
inline constexpr const char* ProcessMouseTypeNames =
    "/top_by_pos/top_or_self_by_pos/self_by_pos/give_to_all/give_to_all_by_pos/give_until_process_by_pos";

class TVisualGroupWidget : public TGroupWidget {
public:
    void DoLoad(const IHierStoragePtr& storage) override;
    void DoSave(const IHierStoragePtr& storage) override;
    const TWidgetAttributes& Attributes() const override { return AttributeList(); }
    static const TWidgetAttributes& AttributeList();

    // The children's refresh, then the cache is built again when caching or translucent.
    void Refresh() override;
    double GetTop() override;
    double GetLeft() override;
    std::int32_t GetWidth() override;
    std::int32_t GetHeight() override;
    // The union of the visible children's rectangles; empty at the rounded anchor without any.
    void GetBoundRect(TRect& rect) override;
    void Draw(const std::shared_ptr<ISurface>& surface, std::int32_t x, std::int32_t y) override;
    IWidgetPtr GetWidgetByPos(TPoint point) override;
    // Only the children's areas count: a gap between them is not in the group.
    bool CheckPointInWidget(TPoint point, bool ignoreVisibility) override;
    bool ProcessMouse(std::uint32_t message, TPoint point, std::int32_t buttons) override;

    bool GetCaching() const { return m_caching; }
    // Stores, then Refresh.
    void SetCaching(bool value);
    const std::shared_ptr<ISurface>& GetCacheSurface() const { return m_cacheSurface; }
    // A value outside the enumeration is kept; such a group hit-tests and distributes nothing.
    std::int32_t GetProcessMouseType() const { return m_processMouseType; }
    void SetProcessMouseType(std::int32_t value) { m_processMouseType = value; }

    // Whether drawing the children at (x, y) shows nothing: the list is quiet, the group does not
    // cache, and the clip lies wholly outside the union of the visible children's rectangles.
    bool QuietOutsideClip(ISurface& surface, std::int32_t x, std::int32_t y);

protected:
    // The children drawn in list order with the group's anchor point at (x, y).
    void DrawChildren(const std::shared_ptr<ISurface>& surface, std::int32_t x, std::int32_t y);
    // Gives the message to the children, last to first: by position through the last hit point
    // and, with untilHandled, until one answers true.
    bool DistributeMouse(std::uint32_t message, TPoint point, std::int32_t buttons, bool byPosition,
                         bool untilHandled);
    TPoint RoundedAnchor();

    bool m_caching = false;
    std::shared_ptr<ISurface> m_cacheSurface;
    // The union of the visible children's rectangles in the group's drawing coordinates, worked
    // out while the list is quiet (for the quiet count it has then): until the list wakes, no child
    // changes, so one test decides whether drawing the children can show anything.
    std::uint64_t m_quietBoundCount = 0;
    bool m_quietBoundAny = false;
    TRect m_quietBound;
    std::int32_t m_processMouseType = pmt_TopByPos;
    TPoint m_lastHitPoint;
};
