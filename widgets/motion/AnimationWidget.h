// Frame animations cut from one sprite sheet. TBaseAnimationWidget holds the sheet, the playback
// phases (a start delay, playing, a delay between cycles, stopped) and draws the current
// sub-image; TAnimationWidget ("animation_widget") steps evenly through the sheet's sub-images over
// its animation time, forwards or reversed, and ends on the first or last picture.
#pragma once

#include <cstdint>

#include "foundation/core/Rounding.h"
#include "widgets/pictures/ImageWidget.h"

// Playback phases, shared with the blink widget.
enum TAnimationState : std::uint8_t { as_Start, as_Animation, as_CycleDelay, as_Stop };

// The end of a start or cycle delay: once t reaches it, playing starts with t reduced modulo the
// delay. True when time is left over to be played in the same update.
inline bool PassDelay(std::int32_t& t, std::int32_t delay, TAnimationState& state)
{
    if (t < delay)
        return false;
    state = as_Animation;
    if (delay != 0)
        t %= delay;
    return t != 0;
}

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
    const TWidgetAttributes& Attributes() const override { return AttributeList(); }
    static const TWidgetAttributes& AttributeList();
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
    const TWidgetAttributes& Attributes() const override { return AttributeList(); }
    static const TWidgetAttributes& AttributeList();

    std::int32_t GetCurrentFrame() const { return m_currentSubImage; }
    std::int32_t GetFramesCount() const { return m_framesCount; }
    // Frame n of the playing order: counted from the sheet's end when reversed.
    void SetCurrentFrame(std::int32_t n);
    // Ignored while the frames count is 0.
    void WriteCurrentFrame(std::int32_t n);
    void SetAnimationTime(std::int32_t value) { m_animationTime = value; }

protected:
    void ShowFirst() override { SetCurrentFrame(0); }
    void ShowLast() override { SetCurrentFrame(SubSaturate32(m_framesCount, 1)); }
    void ShowAt(std::int32_t t) override;
};
