// TVisualWidget: a widget with a place and a look (visibility, z, anchor, transparency, mouse
// stop) and the end-of-frame report of the screen areas to draw again. TSingleWidget adds a fixed
// width and height. Neither is registered.
#pragma once

#include "widgets/core/AbstractWidget.h"

class TVisualWidget : public TAbstractWidget {
public:
    void DoLoad(const IHierStoragePtr& storage) override;
    void DoSave(const IHierStoragePtr& storage) override;
    const TWidgetAttributes& Attributes() const override { return AttributeList(); }
    static const TWidgetAttributes& AttributeList();

    bool GetVisible() override { return m_visible; }
    void SetVisible(bool value) override
    {
        WakeQuiet();
        m_visible = value;
    }
    std::int32_t GetZ() override { return m_z; }
    void SetZ(std::int32_t value) override;
    double GetAnchorLeft() override { return m_anchorLeft; }
    void SetAnchorLeft(double value) override;
    double GetAnchorTop() override { return m_anchorTop; }
    void SetAnchorTop(double value) override;
    double GetTop() override { return m_anchorTop; }
    double GetLeft() override { return m_anchorLeft; }
    std::uint8_t GetTransparentLevel() override { return m_transparentLevel; }
    void SetTransparentLevel(std::uint8_t value) override;
    // A new surface with alpha, the widget's size, the content at its top-left corner.
    std::shared_ptr<ISurface> GetImage() override;
    bool GetMouseStop() override { return m_mouseStop; }
    void SetMouseStop(bool value) override { m_mouseStop = value; }
    // Reports the old and new screen areas to the owner by the rules of the frame's changes.
    void AfterUpdate(bool leaving, bool arriving) override;
    bool IsPreviousVisible() override { return m_previousVisible; }

    bool GetGeometryChanged() const { return m_geometryChanged; }
    // Whether an end-of-frame pass with these Booleans would report nothing and change no flag
    // but the updated and dirty ones (read from the fields: for classes with plain frames).
    bool PlainReportsNothing(bool leaving, bool arriving) const
    {
        return !leaving && !arriving && !m_firstAfterUpdate && !m_geometryChanged && !m_visualPropsChanged &&
               m_visible == m_previousVisible;
    }
    // That pass when it reports nothing.
    void ClearFrameFlags()
    {
        m_updated = false;
        m_dirty = false;
    }
    const TRect& GetPreviousRect() const { return m_previousRect; }

protected:
    // Subclasses that change position or size outside the setters raise this.
    void SetGeometryChanged()
    {
        WakeQuiet();
        m_geometryChanged = true;
    }
    bool Anchored() const { return m_anchorLeft != 0.0 || m_anchorTop != 0.0; }

    bool m_visible = false;
    std::int32_t m_z = 0;
    double m_anchorLeft = 0.0;
    double m_anchorTop = 0.0;
    std::uint8_t m_transparentLevel = 0;
    bool m_mouseStop = false;
    TRect m_previousRect;
    bool m_previousVisible = false;
    TRect m_currentRect;
    bool m_geometryChanged = false;
    bool m_refusedImageSize = false;
};

class TSingleWidget : public TVisualWidget {
public:
    void DoLoad(const IHierStoragePtr& storage) override;
    void DoSave(const IHierStoragePtr& storage) override;
    // "width" and "height" become writable.
    const TWidgetAttributes& Attributes() const override { return AttributeList(); }
    static const TWidgetAttributes& AttributeList();

    std::int32_t GetWidth() override { return m_width; }
    std::int32_t GetHeight() override { return m_height; }
    virtual void SetWidth(std::int32_t value);
    virtual void SetHeight(std::int32_t value);

protected:
    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
};
