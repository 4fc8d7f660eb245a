// TResourceWidget: a sized widget bound by name to one of the engine's image resources. The
// resource is looked up at every use and never kept, so resources loaded or freed later appear
// or disappear. Not registered; the image widget and the kinds built on it derive from it.
#pragma once

#include <memory>
#include <string>
#include <typeinfo>

#include "widgets/core/VisualWidget.h"

class IImageResource;

class TResourceWidget : public TSingleWidget {
public:
    void DoLoad(const IHierStoragePtr& storage) override;
    void DoSave(const IHierStoragePtr& storage) override;
    const TWidgetAttributes& Attributes() const override { return AttributeList(); }
    static const TWidgetAttributes& AttributeList();
    // Takes the owner's engine.
    void Init(const IWidgetOwnerPtr& owner) override;
    void Done() override;

    // The engine's image resource of that name; nothing before Init, without such a resource, or
    // when the name belongs to a resource of another kind.
    std::shared_ptr<IImageResource> GetResource();

    const std::string& GetResourceName() const { return m_resourceName; }

protected:
    std::weak_ptr<IEngine> m_engine;  // the engine owns the tree: never owns it back
    std::string m_resourceName;

private:
    // The last resource found and its image part: the conversion is a dynamic cast, too slow
    // for every draw. The lookup by name still runs each time; this owns nothing.
    const IInterface* m_lastResource = nullptr;
    const std::type_info* m_lastType = nullptr;
    IImageResource* m_lastImage = nullptr;
};
