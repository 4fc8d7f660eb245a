// TCurveWidget ("curve_widget") draws a motion path as a line: its first child is the brush,
// whose picture is stamped at evenly spaced samples along the path (hard, or smoothed by the
// antialiaser) into a cache covering the path's bounds cut at the screen edges. The cache is
// drawn again only when the path, the spacing or the drawn length changes. With "stepping" the
// line grows over "drawtime" from the start of the path to its end, or shrinks back.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/Surface.h"
#include "functions/FunctionInterfaces.h"
#include "widgets/motion/Antialiaser.h"
#include "widgets/core/GroupWidget.h"

class ICurveWidget : public virtual IWidget {
public:
    virtual IPathFunctionPtr GetPathFunction() = 0;
    // Prepares the path when there is one; the line is drawn again.
    virtual void SetPathFunction(const IPathFunctionPtr& path) = 0;
    // For callers that changed the path's parameters: prepares it again and redraws.
    virtual void PathFunctionUpdated() = 0;
    virtual void SetDrawShift(float shift) = 0;
};
using ICurveWidgetPtr = std::shared_ptr<ICurveWidget>;

enum TDrawingState : std::uint8_t { ds_Drawing = 0, ds_Finished = 1 };

inline constexpr std::int32_t SD_Increase = 1;
inline constexpr std::int32_t SD_Decrease = -1;
// Bounds on the brush stamps of one redraw: per pixel of the path's length, and in all.
inline constexpr std::int32_t CurveMaxStampsPerPixel = 4;
inline constexpr std::int32_t CurveMaxStamps = 1 << 20;

class TCurveWidget : public TGroupWidget, public virtual ICurveWidget {
public:
    void CreateStructure() override;
    void DoLoad(const IHierStoragePtr& storage) override;
    void DoSave(const IHierStoragePtr& storage) override;
    const TWidgetAttributes& Attributes() const override { return AttributeList(); }
    static const TWidgetAttributes& AttributeList();
    void Init(const IWidgetOwnerPtr& owner) override;
    void Done() override;
    // The group's update, then the growth of a stepping curve.
    void Update(std::int32_t dt) override;
    double GetTop() override;
    double GetLeft() override;
    std::int32_t GetWidth() override;
    std::int32_t GetHeight() override;
    // In the owner's coordinates. Without a path, a brush or a draw shift: empty at the rounded anchor.
    void GetBoundRect(TRect& rect) override;
    void Draw(const std::shared_ptr<ISurface>& surface, std::int32_t x, std::int32_t y) override;
    // The bound rectangle, then the drawn pixel's alpha.
    bool CheckPointInWidget(TPoint point, bool ignoreVisibility) override;

    IPathFunctionPtr GetPathFunction() override { return m_path; }
    void SetPathFunction(const IPathFunctionPtr& path) override;
    void PathFunctionUpdated() override;
    void SetDrawShift(float shift) override;

    float GetDrawShift() const { return m_drawShift; }
    bool GetSmooth() const { return m_smooth; }
    void SetSmooth(bool value) { m_smooth = value; m_cacheDirty = true; }
    bool GetStepping() const { return m_stepping; }
    void SetStepping(bool value) { m_stepping = value; }
    std::int32_t GetDrawTime() const { return m_drawTime; }
    void SetDrawTime(std::int32_t value) { m_drawTime = value; }
    TDrawMode GetDrawMode() const { return m_drawMode; }
    void SetDrawMode(TDrawMode value) { m_drawMode = value; }
    TBlendingMode GetBlendingMode() const { return m_blendingMode; }
    TRGBQuad GetFillColor() const { return m_fillColor; }
    void SetFillColor(TRGBQuad value) { m_fillColor = value; }
    TDrawingState GetState() const { return m_state; }
    double GetProgress() const { return m_progress; }
    void SetProgress(double value) { m_progress = value; }
    std::int32_t GetDirection() const { return m_direction; }
    // 1 and -1 start growing from the start or shrinking from the end; anything else stops.
    void SetSteppingDirection(std::int32_t value);
    std::int32_t GetCurrentSteps() const { return m_currentSteps; }
    std::int32_t GetTotalSteps() const { return m_totalSteps; }
    bool GetCacheDirty() const { return m_cacheDirty; }
    const ISurfacePtr& GetCacheSurface() const { return m_cache; }
    // How many times the cache was drawn, for tests.
    std::int32_t GetCacheDrawCount() const { return m_cacheDrawCount; }

    // The antialiaser's callback: stamps the brush about the pixel with the weight as transparency.
    void PaintPixel(std::int32_t x, std::int32_t y, float weight, void* tag);
    void PutImageToSurface(const ISurfacePtr& picture, ISurface* target, std::int32_t x, std::int32_t y,
                           std::uint8_t level);
    // Draws the samples into the cache when it is dirty.
    void PrepareCacheSurface();

protected:
    void UpdateCurrentSteps(std::int32_t dt);
    void SetCurrentSteps(std::int32_t value);
    // A path, a brush and a non-zero draw shift: something to draw.
    bool CanDraw() const;
    // The path's length over the draw shift, to the nearest integer, at most
    // CurveMaxStampsPerPixel per pixel of the path and CurveMaxStamps in all; a draw shift
    // that asks for more is reported once while it stays too small. Needs a path.
    std::int32_t StepsForPath();

private:
    // The path function from the child element "function"; a warning when it is no path.
    void LoadPath(const IHierStoragePtr& storage);

    ISurfacePtr m_cache;
    ISurfacePtr m_brushPicture;
    bool m_cacheDirty = true;
    IPathFunctionPtr m_path;
    IWidgetPtr m_brush;
    float m_drawShift = 1.0f;
    TRGBQuad m_fillColor{0xFF, 0xFF, 0xFF, 0xFF};
    std::unique_ptr<TAntialiaser> m_antialiaser;
    std::int32_t m_cacheWidth = 0;
    std::int32_t m_cacheHeight = 0;
    TRect m_bound;
    bool m_smooth = true;
    TDrawingState m_state = ds_Finished;
    bool m_stepping = false;
    std::int32_t m_drawTime = 1000;
    std::int32_t m_currentSteps = 0;
    std::int32_t m_totalSteps = 0;
    double m_progress = 0.0;
    std::int32_t m_direction = SD_Increase;
    TDrawMode m_drawMode = dm_FillColor;
    TBlendingMode m_blendingMode = bm_Normal;
    std::uint16_t m_screenWidth = 0;
    std::uint16_t m_screenHeight = 0;
    std::int32_t m_cacheDrawCount = 0;
    bool m_refusedDrawShift = false;
};
