// Decorators wrap exactly one inner widget. TDecorateWidget owns it, is its owner, passes it the
// lifecycle and the clock and gives it an origin at the decorator's rounded anchor; it draws
// nothing. TBehaviourWidget takes its size and look from the inner widget. Neither is registered:
// the replicator, the transform widgets and the appearance effects derive from them.
#pragma once

#include "widgets/core/OwnerWidget.h"
#include "widgets/core/VisualWidget.h"

class TDecorateWidget : public TOwnerWidget<TVisualWidget> {
public:
    // The inner widget from the first "widget" of the child element "widgets".
    void DoLoad(const IHierStoragePtr& storage) override;
    // A new "widgets" element holding the inner widget.
    void DoSave(const IHierStoragePtr& storage) override;
    void Unload() override;
    const TWidgetAttributes& Attributes() const override { return AttributeList(); }
    static const TWidgetAttributes& AttributeList();

    // The inner widget whatever the key: a path may name it by any name.
    IWidgetPtr GetChildWidget(const TVariant& key) override;
    void Init(const IWidgetOwnerPtr& owner) override;
    void Done() override;
    void Refresh() override;
    // The own clock, then the inner widget's update through its interface unless it is paused.
    void Update(std::int32_t dt) override;
    void Play() override;
    void Resume() override;
    void Stop() override;
    // The decorator's own hit, then the inner widget's at the point moved into its coordinates.
    IWidgetPtr GetWidgetByPos(TPoint point) override;

    // Ends the current inner widget, then initialises the new one (nothing leaves none).
    void SetInnerWidget(const IWidgetPtr& widget);
    const IWidgetPtr& GetInnerWidget() const { return m_widget; }

    // A decorator holds no factories: CreateWidget is always the owner's.

protected:
    IWidgetPtr m_widget;

private:
    void LoadInnerWidget(const IHierStoragePtr& storage);
};

class TBehaviourWidget : public TDecorateWidget {
public:
    // The inner widget's end-of-frame pass first; any area it reports redraws the decorator's
    // old and new areas.
    void AfterUpdate(bool leaving, bool arriving) override;
    // The inner widget at its own anchor; its visibility is not consulted.
    void Draw(const std::shared_ptr<ISurface>& surface, std::int32_t x, std::int32_t y) override;
    // The anchor plus the inner widget's left and top; its size.
    double GetLeft() override;
    double GetTop() override;
    std::int32_t GetWidth() override;
    std::int32_t GetHeight() override;
};
