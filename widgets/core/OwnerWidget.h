// TOwnerWidget<TBase>: a widget that owns other widgets (a group, a decorator) and answers their
// owner services by its own owner's chain: engine, window, event handler, cursor, factories and
// dirty rectangles (already in screen coordinates). Its children's coordinates start at its
// rounded anchor; paths and sounds are its own.
#pragma once

#include <memory>
#include <string>

#include "foundation/core/Rounding.h"
#include "widgets/core/WidgetInterfaces.h"

template <class TBase>
class TOwnerWidget : public TBase, public virtual IWidgetOwner {
public:
    // The owner's answers; nothing, or nothing done, without owner.
    std::shared_ptr<IEngine> GetEngine() override
    {
        IWidgetOwnerPtr owner = this->Owner();
        return owner ? owner->GetEngine() : nullptr;
    }
    IWindowPtr GetWindow() override
    {
        IWidgetOwnerPtr owner = this->Owner();
        return owner ? owner->GetWindow() : nullptr;
    }
    IEventHandlerPtr GetEventHandler() override
    {
        IWidgetOwnerPtr owner = this->Owner();
        return owner ? owner->GetEventHandler() : nullptr;
    }
    // The own ScreenToWidget minus the rounded anchor.
    TPoint ScreenToWidgetOwner(TPoint point) override
    {
        if (m_passOriginKnown && point.X == 0 && point.Y == 0)
            return m_passOrigin;
        TPoint own = this->ScreenToWidget(point);
        return TPoint{SubSaturate32(own.X, RoundHalfEven32(this->m_anchorLeft)),
                      SubSaturate32(own.Y, RoundHalfEven32(this->m_anchorTop))};
    }
    TPoint GetCursorPos() override
    {
        IWidgetOwnerPtr owner = this->Owner();
        return owner ? owner->GetCursorPos() : TPoint{};
    }
    void SetCursorPos(TPoint point) override
    {
        if (IWidgetOwnerPtr owner = this->Owner())
            owner->SetCursorPos(point);
    }
    IWidgetPtr CreateWidget(const std::string& factoryName, const std::shared_ptr<IParamCollection>& params) override
    {
        IWidgetOwnerPtr owner = this->Owner();
        return owner ? owner->CreateWidget(factoryName, params) : nullptr;
    }
    IWidgetPtr GetWidget(const std::string& path) override { return TBase::GetWidget(path); }
    std::shared_ptr<ISound> GetSound(const std::string& name) override { return TBase::GetSound(name); }
    std::string GetParentFullName() override { return this->GetFullName(); }
    void AddDirtyRect(const TRect& rect) override
    {
        if (m_passOwner)
            m_passOwner->AddDirtyRect(rect);
        else if (IWidgetOwnerPtr owner = this->Owner())
            owner->AddDirtyRect(rect);
    }

protected:
    // While the owned widgets' end-of-frame pass runs, the owner it holds and the children's
    // screen origin (this class's ScreenToWidgetOwner of (0, 0)), which every child that reports
    // asks for: nothing moves during that pass, so each is found once.
    class TReportPass {
    public:
        TReportPass(TOwnerWidget& widget, const IWidgetOwnerPtr& owner)
            : m_widget(widget), m_owner(widget.m_passOwner), m_known(widget.m_passOriginKnown),
              m_origin(widget.m_passOrigin)
        {
            m_widget.m_passOriginKnown = false;
            m_widget.m_passOrigin = m_widget.TOwnerWidget::ScreenToWidgetOwner(TPoint{0, 0});
            m_widget.m_passOriginKnown = true;
            m_widget.m_passOwner = owner.get();
        }
        ~TReportPass()
        {
            m_widget.m_passOwner = m_owner;
            m_widget.m_passOriginKnown = m_known;
            m_widget.m_passOrigin = m_origin;
        }
        // Not copied; its reference member already rules out assignment (declaring that deleted here
        // makes g++ warn about the owner interface's virtual base).
        TReportPass(const TReportPass&) = delete;

    private:
        TOwnerWidget& m_widget;
        IWidgetOwner* m_owner;
        bool m_known;
        TPoint m_origin;
    };

private:
    IWidgetOwner* m_passOwner = nullptr;  // held by the pass
    bool m_passOriginKnown = false;
    TPoint m_passOrigin;
};
