// The function kinds that data names in "type": column arithmetic, waves, random draws,
// switches, tables, selectors, picture sampling and evaluated expression text.
// Column kinds compute each column c >= 1 from its rows into output c - 1; cells the data
// leaves out read 0.
#pragma once

#include "engine/Surface.h"
#include "functions/FunctionClasses.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TEvalParser;

// r0 + r1 + ...
class TSumFunction : public TFunction {
public:
    void Compute() override;
};

// r0 - r1 - r2 - ...
class TSubstrFunction : public TFunction {
public:
    void Compute() override;
};

// r0 * r1 * ...
class TMultiplyFunction : public TFunction {
public:
    void Compute() override;
};

// r0 / r1 / ..., zero divisors skipped.
class TDivisionFunction : public TFunction {
public:
    void Compute() override;
};

// r1 * r0^2 + r2 * r0 + r3.
class TPolinom2Function : public TFunction {
public:
    void Compute() override;
};

// U * r0 + r1 + ..., U uniform in [0, 1).
class TRandomFunction : public TFunction {
public:
    void Compute() override;
};

// D + r1 + ..., D uniform in [0, N) with N = r0 truncated; 0 when N <= 0.
class TIntRandomFunction : public TFunction {
public:
    void Compute() override;
};

// x = r0, y = r1: r3 when equal, r2 when x < y, r4 when x > y.
class TSwitchFunction : public TFunction {
public:
    void Compute() override;
};

// From r0 to r1 as r2 runs over the duration r3.
class TLinearSegmentFunction : public TFunction {
public:
    void Compute() override;
};

// r0 * sin(2 pi r1 / r2 + pi r3) + r4 + ...
class TSinFunction : public TFunction {
public:
    void Compute() override;
};

// Pairs of a value column and an operation column, folded left to right into one output.
class TArithmeticFunction : public TFunction {
public:
    void Compute() override;
};

// Input i looked up in the bound column 2i + 2, answered from the value column 2i + 3.
class TIntervalFunction : public TFunction {
public:
    void Compute() override;
};

// The input M[1][0] interpolated in each table of positions (2i + 2) and values (2i + 3).
class TPiecewiseLinearInterpolationFunction : public TFunction {
public:
    void Compute() override;
};

// Computes the sub-function whose index GetSelector gives; nothing for an index out of range.
class TSelectorFunction : public TComplexFunction {
public:
    void Compute() override;
    virtual std::int32_t GetSelector() = 0;
};

// The index is output 0 of sub-function 0, computed first; the choices start at index 1.
class TFuncSelectorFunction : public TSelectorFunction {
public:
    std::int32_t GetSelector() override;
};

// The index is M[2][0].
class TConstSelectorFunction : public TSelectorFunction {
public:
    std::int32_t GetSelector() override;
};

// Looks for a random pixel of the picture whose alpha reaches the threshold M[1][1] (1 by
// default), in up to M[1][2] tries (1 by default). Outputs: hit (1 or 0), x, y, red, green,
// blue, alpha.
class TMonteCarloFunction : public TFunction {
public:
    void Compute() override;
    // The owner keeps the picture alive; the function only looks at it.
    void SetPicture(const ISurfacePtr& picture) { m_picture = picture; }
    ISurfacePtr GetPicture() const { return m_picture.lock(); }

private:
    std::weak_ptr<ISurface> m_picture;
};

// Lines of expression text over variables named like the definitions, reading and writing
// their cells. A compile or evaluation error stops the function silently until the next Init.
class TEvalFunction : public TFunction {
public:
    TEvalFunction();
    ~TEvalFunction() override;

    // The text of the "expression" child.
    void DoLoad(const IHierStoragePtr& storage) override;
    void DoSave(const IHierStoragePtr& storage) override;
    void Init(const IFunctionOwnerPtr& owner) override;
    void Done() override;
    void Compute() override;

    const std::string& GetExpressionText() const { return m_text; }
    void SetExpressionText(const std::string& text) { m_text = text; }
    bool IsReady() const { return m_ready; }

private:
    void ResetParser();

    std::unique_ptr<TEvalParser> m_parser;
    bool m_ready = false;
    std::string m_text;
    // Storage for variables whose cell is empty: they read 0 until the text assigns them.
    std::vector<std::unique_ptr<float>> m_spareCells;
};
