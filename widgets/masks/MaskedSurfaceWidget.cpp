/*
 * Paints the inner widget's image into m_cache through a mask taken from an image resource. The
 * resource is fetched by name from the engine inside PaintInternalWidget and not kept, so a
 * repaint uses what the engine then returns.
 */
#include "widgets/masks/MaskedSurfaceWidget.h"

#include "engine/IEngine.h"
#include "engine/ResourceInterfaces.h"
#include "foundation/objects/Attributes.h"

using namespace EngineGeneralClasses;

const TWidgetAttributes& TMaskedSurfaceWidget::AttributeList()
{
    using W = TMaskedSurfaceWidget;
    static const TWidgetAttributes list(&TTransformWidget::AttributeList(), {
        TAttribute<W, std::string>("resourcename").Field(&W::m_resourceName).Saved(ESaved::Always),
    });
    return list;
}

void TMaskedSurfaceWidget::DoLoad(const IHierStoragePtr& storage)
{
    TTransformWidget::DoLoad(storage);
    if (storage)
        AttributeList().Load(*this, storage);
}

void TMaskedSurfaceWidget::DoSave(const IHierStoragePtr& storage)
{
    TTransformWidget::DoSave(storage);
    if (storage)
        AttributeList().Save(*this, storage);
}

void TMaskedSurfaceWidget::PaintInternalWidget()
{
    std::shared_ptr<IEngine> engine = GetEngine();
    if (!engine || !m_widget || !m_cache)
        return;
    IImageResourcePtr resource = Supports<IImageResource>(engine->GetResource(m_resourceName));
    // Each step passes a null on, so the one test of image covers a missing resource, one that is
    // no image and an absent mask or picture.
    ISurfacePtr mask = resource ? resource->GetSurface() : nullptr;
    ISurfacePtr image = mask ? InnerImage() : nullptr;
    if (!image)
        return;
    TRect bound;
    m_widget->GetBoundRect(bound);
    // The destination starts at 0, 0 and has the size of the inner box.
    m_cache->CopyRectWithMask(image, bound, mask, Rect(0, 0, mask->GetWidth(), mask->GetHeight()),
                              Rect(0, 0, bound.Right - bound.Left, bound.Bottom - bound.Top));
}
