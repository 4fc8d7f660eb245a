// Motion paths: functions of the time T (milliseconds) whose outputs are a position X, Y.
// Segment, accelerated segment, arc, cubic Bezier, and the composite (sub-paths one after
// another) and arbitrary (sub-functions computing X and Y) paths.
#pragma once

#include "functions/FunctionClasses.h"

#include <cstdint>
#include <vector>

// Places of the standard layout, [column, row].
constexpr std::int32_t PF_ParamCol = 2;
enum TPathParamRow : std::int32_t {
    pr_X1 = 0,
    pr_Y1 = 1,
    pr_X2 = 2,
    pr_Y2 = 3,
    pr_TotalTime = 4,
    pr_Length = 5,
    pr_CenterX = 6,  // arc; the Bezier's first control point and the accelerated segment's speed
    pr_CenterY = 7,
};

class TAbstractPathFunction : public TFunction, public virtual IPathFunction {
public:
    void DoLoad(const IHierStoragePtr& storage) override;
    void DoSave(const IHierStoragePtr& storage) override;
    // "Length" receives DefineLength.
    void Preparation() override;

    std::int32_t GetTotalTime() override;
    float GetLength() override { return GetCell(PF_ParamCol, pr_Length); }
    // All sides 0 here.
    void GetBoundRect(TRect& rect) override { rect = TRect(); }
    float GetX() override { return GetOutParamValue(0); }
    float GetY() override { return GetOutParamValue(1); }
    void Eval(std::int32_t time) override;

    // 0 here.
    virtual float DefineLength() { return 0; }

    bool GetLoop() const { return m_loop; }
    void SetLoop(bool value) { m_loop = value; }

protected:
    // The path's time in whole milliseconds, wrapped by the total time when looping.
    // `atEnd` is set for a looping path of total time 0, which stays at its end point.
    std::int64_t PathTime(bool& atEnd);
    // The fraction of the path reached; 1 (the end point) for a total time of 0.
    double PathFraction();
    float Param(std::int32_t row) const { return GetCell(PF_ParamCol, row); }
    void SetPosition(double x, double y);
    void SetEndPosition();

    bool m_loop = false;
};

class TSegmentPathFunction : public TAbstractPathFunction {
public:
    void Compute() override;
    // The root of the squared length taken to the nearest whole number.
    float DefineLength() override;
    void GetBoundRect(TRect& rect) override;
};

// Start speed at row 6 (pixels per millisecond), acceleration at row 7.
class TAccelerateSegmentPathFunction : public TSegmentPathFunction {
public:
    void Compute() override;
};

class TArcPathFunction : public TAbstractPathFunction {
public:
    // The base preparation, then the radii, angles and length from the end points and the centre.
    void Prepare() override;
    void Compute() override;
    float DefineLength() override;
    void GetBoundRect(TRect& rect) override;
};

// Control points at rows 6, 7 and 8, 9.
class TBezierPathFunction : public TAbstractPathFunction {
public:
    void Compute() override;
    // By halving until both control points lie within a pixel of the chord.
    float DefineLength() override;
    // The box of the end and control points, which holds the whole curve.
    void GetBoundRect(TRect& rect) override;
};

class TComplexPathFunction : public TAbstractPathFunction {
public:
    void DoLoad(const IHierStoragePtr& storage) override;
    void DoSave(const IHierStoragePtr& storage) override;
    void BeforePreparation() override;
    void Init(const IFunctionOwnerPtr& owner) override;
    void Done() override;
    IFunctionCollectionPtr GetSubFunctions() override { return m_subFunctions; }

protected:
    IFunctionCollectionPtr m_subFunctions;
};

// The sub-paths one after another, each for its own total time. Sub-functions that are not
// paths take no part.
class TCompositePathFunction : public TComplexPathFunction {
public:
    void BeforePreparation() override;
    void Init(const IFunctionOwnerPtr& owner) override;
    void Done() override;
    void Compute() override;
    float DefineLength() override;
    void GetBoundRect(TRect& rect) override;

private:
    std::vector<IPathFunctionPtr> SubPaths() const;

    IPathFunctionPtr m_current;
    std::int32_t m_currentIndex = -1;
    // Milliseconds from the composite's time 0.
    std::int64_t m_currentStart = 0;
};

// Computes every sub-function; X and Y come from those linked to its cells.
class TArbitraryPathFunction : public TComplexPathFunction {
public:
    void Compute() override;
};

// A segment path with the standard layout, every cell static.
IPathFunctionPtr CreateSegmentPathFunction(float x1, float y1, float x2, float y2, std::int32_t totalTime);
// An arc path with the standard and arc layouts; radii and angles are set by Prepare.
IPathFunctionPtr CreateArcPathFunction(float x1, float y1, float x2, float y2, float centerX, float centerY,
                                       bool clockwise, std::int32_t totalTime);
// Adds the standard layout (all static, 0) to the path's space; nothing without a space.
void CreateStandartFunctionParams(const IPathFunctionPtr& path);

namespace PathFunctionClasses {
// Away from zero: up for values >= 0, down for negative ones.
std::int32_t _Round(double value);
} // namespace PathFunctionClasses

// Registers the six path kinds.
void RegisterPathFunctionClasses();
