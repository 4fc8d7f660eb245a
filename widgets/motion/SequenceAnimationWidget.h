// TSequenceAnimationWidget ("sequence_animation_widget"): plays a list of frames of a sprite sheet,
// each naming a sub-image and a duration; its pictures can be asked one by one.
#pragma once

#include <cstdint>
#include <vector>

#include "widgets/motion/AnimationWidget.h"

struct TFrame {
    std::int32_t Duration = 0;
    std::int32_t SubImage = 0;
};

class TSequenceAnimationWidget : public TBaseAnimationWidget, public virtual IAnimationWidget {
public:
    void CreateStructure() override;
    void DoLoad(const IHierStoragePtr& storage) override;
    void DoSave(const IHierStoragePtr& storage) override;
    const TWidgetAttributes& Attributes() const override { return AttributeList(); }
    static const TWidgetAttributes& AttributeList();
    void Init(const IWidgetOwnerPtr& owner) override;

    std::int32_t GetImageCount() override { return m_framesCount; }
    std::shared_ptr<ISurface> GetImages(std::int32_t index) override;

    std::int32_t GetFramesCount() const { return static_cast<std::int32_t>(m_frames.size()); }
    std::int32_t GetCurrentFrame() const { return m_currentFrame; }
    std::int32_t GetDefaultDuration() const { return m_defaultDuration; }
    const std::vector<TFrame>& GetFrames() const { return m_frames; }
    // An index outside the frame list changes nothing.
    void SetCurrentFrame(std::int32_t index);
    // Shows the frame that covers time t; a time on a boundary goes to the earlier frame.
    void JumpTo(std::int32_t t);
    // Replaces the frames from the "frame" children; the animation time is their sum.
    void LoadFrames(const IHierStoragePtr& storage);
    void SaveFrames(const IHierStoragePtr& storage);

protected:
    void ShowFirst() override { JumpTo(0); }
    void ShowLast() override { JumpTo(m_animationTime - 1); }
    void ShowAt(std::int32_t t) override { JumpTo(t); }

    std::vector<TFrame> m_frames;
    std::int32_t m_defaultDuration = 0;
    std::int32_t m_currentFrame = -1;
};
