// Frame animations cut from one sprite sheet: TAnimationWidget ("animation_widget") steps evenly
// through the sheet's sub-images over its animation time, TSequenceAnimationWidget
// ("sequence_animation_widget") plays a list of frames with their own durations. Both wait a start
// delay, may loop with a delay between cycles, play reversed, and end on the first or last picture.
#pragma once

#include <cstdint>
#include <vector>

#include "widgets/ImageWidget.h"

// Playback phases, shared with the blink widget.
enum TAnimationState : std::uint8_t { as_Start, as_Animation, as_CycleDelay, as_Stop };

// A widget whose pictures can be asked one by one.
class IAnimationWidget : public virtual IWidget {
public:
    // The sheet's sub-images.
    virtual std::int32_t GetImageCount() = 0;
    // A new surface with sub-image index drawn; the picture shown stays as it was.
    virtual std::shared_ptr<ISurface> GetImages(std::int32_t index) = 0;
};
using IAnimationWidgetPtr = std::shared_ptr<IAnimationWidget>;

class TBaseAnimationWidget : public TImageWidget {
public:
    void CreateStructure() override;
    void DoLoad(const IHierStoragePtr& storage) override;
    void DoSave(const IHierStoragePtr& storage) override;
    TVariant GetPropertyValue(const std::string& name) override;
    // Never throws; a write that would divide by a zero width leaves frames per row as it was.
    void SetPropertyValue(const std::string& name, const TVariant& value) override;
    void Play() override;
    // The current sub-image; nothing while frames per row is 0.
    void Draw(const std::shared_ptr<ISurface>& surface, std::int32_t x, std::int32_t y) override;
    void Update(std::int32_t dt) override;

    void SetCurrentSubImage(std::int32_t value);
    // True also starts a finished animation again.
    void SetLoop(bool value);
    void SetFramesCount(std::int32_t value);
    void SetSheetWidth(std::int32_t value);

    std::int32_t GetCurrentSubImage() const { return m_currentSubImage; }
    std::int32_t GetFramesPerRow() const { return m_framesPerRow; }
    std::int32_t GetAnimationTime() const { return m_animationTime; }
    TAnimationState GetState() const { return m_state; }
    bool GetRunning() const { return m_running; }
    bool GetLoop() const { return m_loop; }

protected:
    virtual void ShowFirst() = 0;
    virtual void ShowLast() = 0;
    virtual void ShowAt(std::int32_t t) = 0;
    // Sheet width div widget width; left as it was for a width of 0.
    void ComputeFramesPerRow();

    bool m_loop = false;
    std::int32_t m_framesCount = 0;
    std::int32_t m_originLeft = 0;
    std::int32_t m_originTop = 0;
    std::int32_t m_sheetHeight = 0;
    std::int32_t m_sheetWidth = 0;
    std::int32_t m_startDelay = 0;
    std::int32_t m_cycleDelay = 0;
    bool m_running = true;
    TAnimationState m_state = as_Start;
    std::int32_t m_currentSubImage = 0;
    bool m_stopOnFirst = false;
    bool m_hideOnEnd = false;
    bool m_reverse = false;
    std::int32_t m_animationTime = 0;
    std::int32_t m_framesPerRow = 0;
};

class TAnimationWidget : public TBaseAnimationWidget {
public:
    void DoLoad(const IHierStoragePtr& storage) override;
    void DoSave(const IHierStoragePtr& storage) override;
    TVariant GetPropertyValue(const std::string& name) override;
    void SetPropertyValue(const std::string& name, const TVariant& value) override;

    std::int32_t GetCurrentFrame() const { return m_currentSubImage; }
    std::int32_t GetFramesCount() const { return m_framesCount; }
    // Frame n of the playing order: counted from the sheet's end when reversed.
    void SetCurrentFrame(std::int32_t n);
    // Ignored while the frames count is 0.
    void WriteCurrentFrame(std::int32_t n);
    void SetAnimationTime(std::int32_t value) { m_animationTime = value; }

protected:
    void ShowFirst() override { SetCurrentFrame(0); }
    void ShowLast() override { SetCurrentFrame(m_framesCount - 1); }
    void ShowAt(std::int32_t t) override;
};

struct TFrame {
    std::int32_t Duration = 0;
    std::int32_t SubImage = 0;
};

class TSequenceAnimationWidget : public TBaseAnimationWidget, public virtual IAnimationWidget {
public:
    void CreateStructure() override;
    void DoLoad(const IHierStoragePtr& storage) override;
    void DoSave(const IHierStoragePtr& storage) override;
    TVariant GetPropertyValue(const std::string& name) override;
    void SetPropertyValue(const std::string& name, const TVariant& value) override;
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
