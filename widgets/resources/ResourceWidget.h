// TResourceWidget: a sized widget bound by name to one of the engine's image resources. What a
// lookup found is kept (without owning it) while the name, the engine and the engine's resource
// generation stay the same, so resources loaded or freed later appear or disappear. Not
// registered; the image widget and the kinds built on it derive from it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "widgets/core/VisualWidget.h"

class IImageResource;
class IResource;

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
    // The same image, uncounted where the last lookup stands (valid while the engine's resources
    // stay as they are: no load or free, so for one draw at most), else looked up and held in held.
    IImageResource* FindImage(std::shared_ptr<IImageResource>& held);

    const std::string& GetResourceName() const { return m_resourceName; }

protected:
    std::weak_ptr<IEngine> m_engine;  // the engine owns the tree: never owns it back
    std::string m_resourceName;

private:
    // The last lookup: the name, engine and generation it was made for, and what it found (the
    // image part: the conversion is a dynamic cast, too slow for every draw). Owns nothing.
    std::string m_foundName;
    IEngine* m_foundEngine = nullptr;
    std::uint64_t m_foundGeneration = 0;
    std::weak_ptr<IResource> m_foundResource;
    IImageResource* m_foundImage = nullptr;
};
