/*
 * Maps a time to a frame by walking the durations, and a frame to a sub-image of the base
 * animation. LoadFrames fills m_frames and sums the durations into m_animationTime, on which
 * JumpTo relies to recognise the last moment. JumpTo picks an index and hands it to
 * SetCurrentFrame, which changes the shown sub-image and marks the visuals as changed. Init shows
 * the first frame once the base class is ready.
 */
#include "widgets/motion/SequenceAnimationWidget.h"

#include "foundation/core/Diagnostics.h"
#include "foundation/objects/Attributes.h"

using namespace EngineGeneralClasses;

void TSequenceAnimationWidget::CreateStructure()
{
    TBaseAnimationWidget::CreateStructure();
    // No frame is current yet; otherwise SetCurrentFrame would take the first request for frame 0
    // as a repeat and skip it.
    m_currentFrame = -1;
}

const TWidgetAttributes& TSequenceAnimationWidget::AttributeList()
{
    using W = TSequenceAnimationWidget;
    static const TWidgetAttributes list(&TBaseAnimationWidget::AttributeList(), {
        TAttribute<W, std::int32_t>("default_duration").Field(&W::m_defaultDuration).Saved(ESaved::Always)
            .Property(&W::GetDefaultDuration),
        // The "frame" children, each a sub-image and a duration.
        TStoredEntry<W>{"frame", [](W& w, const IHierStoragePtr& s) { w.LoadFrames(s); },
                        [](W& w, const IHierStoragePtr& s) { w.SaveFrames(s); }},
        TAttribute<W, std::int32_t>("currentframe").Property(&W::GetCurrentFrame, &W::SetCurrentFrame),
    });
    return list;
}

void TSequenceAnimationWidget::DoLoad(const IHierStoragePtr& storage)
{
    TBaseAnimationWidget::DoLoad(storage);
    if (storage)
        AttributeList().Load(*this, storage);
}

void TSequenceAnimationWidget::DoSave(const IHierStoragePtr& storage)
{
    TBaseAnimationWidget::DoSave(storage);
    if (storage)
        AttributeList().Save(*this, storage);
}

void TSequenceAnimationWidget::LoadFrames(const IHierStoragePtr& storage)
{
    // Reset together with the list, so that loading again does not add to the old sum.
    m_animationTime = 0;
    m_frames.clear();
    const int count = storage->GetElementCount("frame");
    for (int i = 0; i < count; ++i) {
        const IHierStoragePtr element = storage->GetElement("frame", i);
        if (!element)
            continue;
        TFrame frame;
        frame.SubImage = GetIntAttr(element, "subimage_index", 0);
        frame.Duration = GetIntAttr(element, "duration", m_defaultDuration);
        m_frames.push_back(frame);
        // Durations 100, 200 and 50 give 350. The sum is made unsigned because signed overflow
        // would be undefined.
        m_animationTime = static_cast<std::int32_t>(static_cast<std::uint32_t>(m_animationTime) +
                                                    static_cast<std::uint32_t>(frame.Duration));
    }
}

void TSequenceAnimationWidget::SaveFrames(const IHierStoragePtr& storage)
{
    // The list replaces whatever frames the element had.
    while (storage->GetElementCount("frame") > 0) {
        const IHierStoragePtr old = storage->GetElement("frame", 0);
        // Without this a missing element would keep the loop running, as the count would not fall.
        if (!old)
            break;
        storage->DeleteHierStorage(old);
    }
    for (const TFrame& frame : m_frames) {
        const IHierStoragePtr element = storage->CreateElement("frame");
        if (!element)
            return;
        PutIntAttr(element, "subimage_index", frame.SubImage, true);
        // The flag is true only for a duration unlike the default; LoadFrames gives the default to
        // a frame that lacks the attribute.
        PutIntAttr(element, "duration", frame.Duration, frame.Duration != m_defaultDuration);
    }
}

void TSequenceAnimationWidget::Init(const IWidgetOwnerPtr& owner)
{
    TBaseAnimationWidget::Init(owner);
    JumpTo(0);
}

// The index is a sub-image number, not a place in m_frames. The sub-image is swapped in just for
// GetImage, then it and the changed flag are put back, so asking for a picture does not alter what
// is shown.
std::shared_ptr<ISurface> TSequenceAnimationWidget::GetImages(std::int32_t index)
{
    const std::int32_t shown = m_currentSubImage;
    const bool changed = GetVisualPropsChanged();
    m_currentSubImage = index;
    std::shared_ptr<ISurface> image = GetImage();
    m_currentSubImage = shown;
    SetVisualPropsChanged(changed);
    return image;
}

void TSequenceAnimationWidget::SetCurrentFrame(std::int32_t index)
{
    if (index < 0 || index >= GetFramesCount() || index == m_currentFrame)
        return;
    m_currentFrame = index;
    SetCurrentSubImage(m_frames[static_cast<std::size_t>(index)].SubImage);
    SetVisualPropsChanged(true);
}

void TSequenceAnimationWidget::JumpTo(std::int32_t t)
{
    const std::int32_t count = GetFramesCount();
    if (count == 0)
        return;
    const std::int32_t first = m_reverse ? count - 1 : 0;
    const std::int32_t last = m_reverse ? 0 : count - 1;
    if (t == 0) {
        SetCurrentFrame(first);
        return;
    }
    // Needed for a very short last frame: with durations 100 and 1, time 100 would stop at the
    // first frame in the walk below.
    if (t == m_animationTime - 1) {
        SetCurrentFrame(last);
        return;
    }
    const std::int32_t step = m_reverse ? -1 : 1;
    std::int64_t acc = 0;
    for (std::int32_t i = first; i >= 0 && i < count; i += step) {
        const std::int64_t duration = m_frames[static_cast<std::size_t>(i)].Duration;
        // Both ends are included and the walk stops at the first match. Played forward, durations
        // 100, 200 and 50 give frame 0 at time 100, frame 1 at 101 and frame 2 at 301; a time past
        // 350 matches nothing and keeps the current frame.
        if (acc <= t && t <= acc + duration) {
            SetCurrentFrame(i);
            return;
        }
        acc += duration;
    }
}
