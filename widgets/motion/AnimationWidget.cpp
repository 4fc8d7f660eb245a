/*
 * Plays a sheet of equally sized pictures. Update runs the state machine from the start delay
 * through the animation to a cycle delay or a stop, and picks a picture by time. TAnimationWidget
 * turns that time into a frame and the frame into a sub-image index, which Draw turns into a
 * rectangle of the sheet. The sheet width, frame width and frames per row depend on each other, so
 * their setters recompute the last.
 */
#include "widgets/motion/AnimationWidget.h"
#include "foundation/core/Rounding.h"

#include "foundation/core/Diagnostics.h"
#include "foundation/objects/Attributes.h"

using namespace EngineGeneralClasses;

void TBaseAnimationWidget::CreateStructure()
{
    TImageWidget::CreateStructure();
    m_running = true;
    m_state = as_Start;
    m_currentSubImage = 0;
}

const TWidgetAttributes& TBaseAnimationWidget::AttributeList()
{
    using W = TBaseAnimationWidget;
    // A Boolean written as a Variant's own Boolean.
    static const TWidgetAttributes list(&TImageWidget::AttributeList(), {
        // Reads give the rectangle of the sub-image last drawn, as for every image.
        TAttribute<W, std::int32_t>("resourceleft").Field(&W::m_originLeft)
            .SavedIf([](W& w) { return w.m_originLeft > 0; })
            .WriteOnly([](W& w, std::int32_t v) {
                // The source rectangle is not touched here, because Draw derives it from the
                // origin each time.
                w.m_originLeft = v;
                w.SetVisualPropsChanged(true);
            }),
        TAttribute<W, std::int32_t>("resourcetop").Field(&W::m_originTop)
            .SavedIf([](W& w) { return w.m_originTop > 0; })
            .WriteOnly([](W& w, std::int32_t v) {
                w.m_originTop = v;
                w.SetVisualPropsChanged(true);
            }),
        TAttribute<W, std::int32_t>("framescount").Field(&W::m_framesCount).Saved(ESaved::Always)
            .WriteOnly(&W::SetFramesCount),
        TAttribute<W, std::int32_t>("resourcewidth").Field(&W::m_sheetWidth).Saved(ESaved::Always)
            .WriteOnly(&W::SetSheetWidth),
        TAttribute<W, std::int32_t>("resourceheight").Field(&W::m_sheetHeight).Saved(ESaved::Always)
            .WriteOnly([](W& w, std::int32_t v) { w.m_sheetHeight = v; }),
        TAttribute<W, std::int32_t>("startdelaytime").Field(&W::m_startDelay).Saved(ESaved::WhenChanged)
            .WriteOnly([](W& w, std::int32_t v) { w.m_startDelay = v; }),
        TAttribute<W, std::int32_t>("cycledelaytime").Field(&W::m_cycleDelay).Saved(ESaved::WhenChanged)
            .WriteOnly([](W& w, std::int32_t v) { w.m_cycleDelay = v; }),
        TAttribute<W, bool>("loop").Field(&W::m_loop).Saved(ESaved::WhenChanged).Property(&W::GetLoop)
            .WritesVariant([](W& w, const TVariant& v) { w.SetLoop(v.AsBoolean()); }),
        TAttribute<W, bool>("reverse").Field(&W::m_reverse).Saved(ESaved::WhenChanged)
            .Property([](W& w) { return w.m_reverse; })
            .WritesVariant([](W& w, const TVariant& v) { w.m_reverse = v.AsBoolean(); }),
        TAttribute<W, bool>("stoponfirst").Field(&W::m_stopOnFirst).Saved(ESaved::WhenChanged)
            .Property([](W& w) { return w.m_stopOnFirst; })
            .WritesVariant([](W& w, const TVariant& v) { w.m_stopOnFirst = v.AsBoolean(); }),
        TAttribute<W, bool>("hide_on_end").Field(&W::m_hideOnEnd).Saved(ESaved::WhenChanged)
            .Property([](W& w) { return w.m_hideOnEnd; })
            .WritesVariant([](W& w, const TVariant& v) { w.m_hideOnEnd = v.AsBoolean(); }),
        TAttribute<W, std::int32_t>("animationtime").Property(&W::GetAnimationTime),
        TPropertyEntry<W>{"playing", [](W& w) { return TVariant(w.m_state == as_Animation); }},
        // A new width also gives a new number of frames per row.
        TAttribute<W, std::int32_t>("width").WriteOnly([](W& w, std::int32_t v) {
            // The width goes first, since the frames per row are computed from it.
            w.SetWidth(v);
            w.ComputeFramesPerRow();
        }),
    });
    return list;
}

void TBaseAnimationWidget::DoLoad(const IHierStoragePtr& storage)
{
    TImageWidget::DoLoad(storage);
    if (!storage)
        return;
    AttributeList().Load(*this, storage);
    // Loading may have changed the sheet width or the frame width, so the frames per row are
    // derived once all values are in.
    ComputeFramesPerRow();
}

void TBaseAnimationWidget::DoSave(const IHierStoragePtr& storage)
{
    TImageWidget::DoSave(storage);
    if (storage)
        AttributeList().Save(*this, storage);
}

// Only whole frames count: a sheet of 200 with frames of 64 gives 3 per row. A sheet narrower than
// one frame gives 0, and Draw then shows nothing. A frame width of 0 or less keeps the former
// number.
void TBaseAnimationWidget::ComputeFramesPerRow()
{
    if (m_width > 0)
        m_framesPerRow = m_sheetWidth / m_width;
}

// Derives the frame width as if all frames lay in one row: a sheet of 640 with 8 frames gives 80.
// The sheet width must be set before, because SetSheetWidth does not derive the frame width again.
void TBaseAnimationWidget::SetFramesCount(std::int32_t value)
{
    if (value <= 0)
        return;
    m_framesCount = value;
    // Not reported as a change: the next picture shown reports it.
    m_width = m_sheetWidth / value;
    m_sourceRect.Right = m_sourceRect.Left + m_width;
    ComputeFramesPerRow();
}

void TBaseAnimationWidget::SetSheetWidth(std::int32_t value)
{
    m_sheetWidth = value;
    ComputeFramesPerRow();
}

void TBaseAnimationWidget::SetCurrentSubImage(std::int32_t value)
{
    if (value == m_currentSubImage)
        return;
    m_currentSubImage = value;
    SetVisualPropsChanged(true);
}

// Switching the loop on also revives a stopped animation from its start. Switching it off stops
// nothing at once: Update ends the animation when the current pass is over.
void TBaseAnimationWidget::SetLoop(bool value)
{
    m_loop = value;
    if (value) {
        if (m_state == as_Stop)
            m_state = as_Start;
        m_running = true;
    }
}

void TBaseAnimationWidget::Play()
{
    m_running = true;
    m_state = as_Start;
    TImageWidget::Play();
}

void TBaseAnimationWidget::Draw(const std::shared_ptr<ISurface>& surface, std::int32_t x, std::int32_t y)
{
    // Also keeps the divisions below from dividing by 0.
    if (m_framesPerRow <= 0)
        return;
    const std::int32_t column = m_currentSubImage % m_framesPerRow;
    const std::int32_t row = m_currentSubImage / m_framesPerRow;
    // Sub-image 6 with 4 frames per row is column 2, row 1; frames of 80 by 50 and an origin of
    // 10, 0 put its corner at 170, 50. The products are taken in 64 bits and saturated.
    m_sourceRect.Left = Saturate32(m_originLeft + std::int64_t{column} * m_width);
    m_sourceRect.Top = Saturate32(m_originTop + std::int64_t{row} * m_height);
    m_sourceRect.Right = AddSaturate32(m_sourceRect.Left, m_width);
    m_sourceRect.Bottom = AddSaturate32(m_sourceRect.Top, m_height);
    TImageWidget::Draw(surface, x, y);
}

void TBaseAnimationWidget::Update(std::int32_t dt)
{
    TImageWidget::Update(dt);
    if (!m_running)
        return;
    switch (m_state) {
    case as_Start:
        ShowFirst();
        // Once the delay has passed, Update(0) handles the state now in m_state within the same
        // call, without adding time.
        if (PassDelay(m_currentTime, m_startDelay, m_state))
            Update(0);
        break;
    case as_Animation:
        if (m_currentTime >= m_animationTime) {
            if (m_loop) {
                m_state = as_CycleDelay;
                // The time beyond the end is carried into the next pass: 1050 of 1000 leaves 50.
                // The test avoids a division by 0.
                if (m_animationTime != 0)
                    m_currentTime %= m_animationTime;
                ShowAt(m_currentTime);
            } else {
                // With m_running off, later updates reach only the base class until Play or
                // SetLoop(true) starts the animation again.
                m_running = false;
                m_state = as_Stop;
                if (m_stopOnFirst)
                    ShowFirst();
                else
                    ShowLast();
                // Hiding comes after the last picture is chosen, so a widget shown again later
                // already has it.
                if (m_hideOnEnd)
                    SetVisible(false);
            }
        } else {
            ShowAt(m_currentTime);
        }
        break;
    case as_CycleDelay:
        ShowFirst();
        if (PassDelay(m_currentTime, m_cycleDelay, m_state))
            Update(0);
        break;
    case as_Stop:
        break;
    }
}

const TWidgetAttributes& TAnimationWidget::AttributeList()
{
    using W = TAnimationWidget;
    // The base list gives "animationtime" only a reader and "framescount" only a writer; these
    // entries add the other side of each.
    static const TWidgetAttributes list(&TBaseAnimationWidget::AttributeList(), {
        TAttribute<W, std::int32_t>("animationtime").Field(&W::m_animationTime).Saved(ESaved::Always)
            .WriteOnly(&W::SetAnimationTime),
        TAttribute<W, std::int32_t>("currentframe").Property(&W::GetCurrentFrame, &W::WriteCurrentFrame),
        TAttribute<W, std::int32_t>("framescount").Property(&W::GetFramesCount),
    });
    return list;
}

void TAnimationWidget::DoLoad(const IHierStoragePtr& storage)
{
    TBaseAnimationWidget::DoLoad(storage);
    if (storage)
        AttributeList().Load(*this, storage);
}

void TAnimationWidget::DoSave(const IHierStoragePtr& storage)
{
    TBaseAnimationWidget::DoSave(storage);
    // Written directly under its name, while DoLoad reads it through the list, so the name must
    // stay the same in both.
    if (storage)
        PutIntAttr(storage, "animationtime", m_animationTime, true);
}

// In reverse the frames are counted from the end: of 8 frames, frame 0 shows sub-image 7 and frame
// 7 shows sub-image 0.
void TAnimationWidget::SetCurrentFrame(std::int32_t n)
{
    SetCurrentSubImage(m_reverse ? Saturate32(std::int64_t{m_framesCount} - n - 1) : n);
}

void TAnimationWidget::WriteCurrentFrame(std::int32_t n)
{
    // The time below is divided by the number of frames.
    if (m_framesCount == 0)
        return;
    SetCurrentFrame(n);
    // Moves the clock along with the picture, or the next update would jump back. Playing forward,
    // frame 3 of 8 in an animation time of 800 sets the time to 300.
    SetCurrentTime(static_cast<std::int32_t>(static_cast<std::int64_t>(m_currentSubImage) * m_animationTime / m_framesCount));
}

void TAnimationWidget::ShowAt(std::int32_t t)
{
    // Without an animation time there is only the first picture.
    if (m_animationTime == 0) {
        ShowFirst();
        return;
    }
    // Time 300 of 800 with 8 frames gives frame 3. The time must stay below m_animationTime,
    // because an equal one would give frame 8, one past the last; Update compares or reduces it
    // beforehand. The 64-bit product keeps long animations from overflowing.
    SetCurrentFrame(static_cast<std::int32_t>(static_cast<std::int64_t>(t) * m_framesCount / m_animationTime));
}
