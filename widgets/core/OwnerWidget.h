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
        if (IWidgetOwnerPtr owner = this->Owner())
            owner->AddDirtyRect(rect);
    }
};
