/*
 * Holds the calculations of the concrete function kinds. The column kinds treat each column c from
 * 1 up as a separate problem and put its result in row c - 1 of column 0, while the arithmetic and
 * table kinds work on pairs of columns. Selectors pass the work to one sub-function, and the
 * expression kind binds parser variables to cells in Init and evaluates them in Compute. Missing
 * cells read as 0 and writes to them are dropped, so short columns need few checks.
 */
#include "functions/FunctionKinds.h"
#include "foundation/core/Diagnostics.h"

#include "foundation/core/Random.h"
#include "foundation/core/Rounding.h"
#include "functions/ParamSpaces.h"
#include "functions/EvalParser.h"

#include <cmath>
#include <exception>
#include <limits>
#include <numbers>

// --- Column kinds ---------------------------------------------------------------

void TSumFunction::Compute()
{
    // Column 1 holding 2, 3 gives 5 in output row 0, and column 2 holding 4 gives 4 in output row
    // 1. An empty column gives 0.
    for (std::int32_t c = 1; c < ColCount(); ++c) {
        double sum = 0;
        for (std::int32_t r = 0; r < RowCount(c); ++r)
            sum += GetCell(c, r);
        SetCell(0, c - 1, sum);
    }
}

void TSubstrFunction::Compute()
{
    // The first row is reduced by all later ones: 10, 3, 2 gives 5.
    for (std::int32_t c = 1; c < ColCount(); ++c) {
        double result = GetCell(c, 0);
        for (std::int32_t r = 1; r < RowCount(c); ++r)
            result -= GetCell(c, r);
        SetCell(0, c - 1, result);
    }
}

void TMultiplyFunction::Compute()
{
    for (std::int32_t c = 1; c < ColCount(); ++c) {
        // Starting from 1 means that an empty column yields 1, not 0.
        double product = 1;
        for (std::int32_t r = 0; r < RowCount(c); ++r)
            product *= GetCell(c, r);
        SetCell(0, c - 1, product);
    }
}

void TDivisionFunction::Compute()
{
    for (std::int32_t c = 1; c < ColCount(); ++c) {
        double result = GetCell(c, 0);
        for (std::int32_t r = 1; r < RowCount(c); ++r) {
            double divisor = GetCell(c, r);
            // A zero divisor is skipped, so 12, 0, 4 gives 3.
            if (divisor != 0)
                result /= divisor;
        }
        SetCell(0, c - 1, result);
    }
}

void TPolinom2Function::Compute()
{
    for (std::int32_t c = 1; c < ColCount(); ++c) {
        double x = GetCell(c, 0);
        // Row 0 is the variable and rows 1 to 3 the coefficients from the square down: 2, 1, 3, 4
        // gives 1*4 + 3*2 + 4 = 14. Missing coefficients count as 0.
        SetCell(0, c - 1, GetCell(c, 1) * x * x + GetCell(c, 2) * x + GetCell(c, 3));
    }
}

void TRandomFunction::Compute()
{
    for (std::int32_t c = 1; c < ColCount(); ++c) {
        std::int32_t rows = RowCount(c);
        if (rows == 0) {
            SetCell(0, c - 1, 0);
            continue;
        }
        // Row 0 scales the draw and the later rows are added to it: with rows 10 and 5, a draw of
        // 0.25 gives 7.5.
        double result = RandomFloat() * GetCell(c, 0);
        for (std::int32_t r = 1; r < rows; ++r)
            result += GetCell(c, r);
        SetCell(0, c - 1, result);
    }
}

void TIntRandomFunction::Compute()
{
    for (std::int32_t c = 1; c < ColCount(); ++c) {
        std::int32_t rows = RowCount(c);
        if (rows == 0) {
            SetCell(0, c - 1, 0);
            continue;
        }
        // The generator draws below a 32-bit bound; no draw for an empty or negative range.
        std::int64_t n = TruncSaturate64(GetCell(c, 0));
        // The bound is capped before it is narrowed: 3000000000 becomes 2147483647, where a plain
        // cast would turn it negative. Only row 0 is truncated; the rows added below keep their
        // fractions.
        double result = n > 0 ? Random(static_cast<std::int32_t>(std::min<std::int64_t>(
                                    n, std::numeric_limits<std::int32_t>::max())))
                              : 0;
        for (std::int32_t r = 1; r < rows; ++r)
            result += GetCell(c, r);
        SetCell(0, c - 1, result);
    }
}

void TSwitchFunction::Compute()
{
    for (std::int32_t c = 1; c < ColCount(); ++c) {
        // Rows 0 and 1 are compared, and rows 2, 3 and 4 are the results for less, equal and
        // greater: 1, 2, 10, 20, 30 gives 10. A shorter column leaves its output cell as it was.
        if (RowCount(c) < 5)
            continue;
        float x = GetCell(c, 0);
        float y = GetCell(c, 1);
        SetCell(0, c - 1, x == y ? GetCell(c, 3) : (x < y ? GetCell(c, 2) : GetCell(c, 4)));
    }
}

void TLinearSegmentFunction::Compute()
{
    for (std::int32_t c = 1; c < ColCount(); ++c) {
        if (RowCount(c) < 4)
            continue;
        double start = GetCell(c, 0);
        double end = GetCell(c, 1);
        double duration = GetCell(c, 3);
        // Rows are start, end, elapsed and duration: 10, 20, 250, 1000 gives 12.5. Elapsed is not
        // clamped, so 2000 there gives 30. A zero duration jumps to the end value instead of
        // dividing.
        SetCell(0, c - 1, duration == 0 ? end : start + (end - start) * GetCell(c, 2) / duration);
    }
}

void TSinFunction::Compute()
{
    for (std::int32_t c = 1; c < ColCount(); ++c) {
        std::int32_t rows = RowCount(c);
        double period = GetCell(c, 2);
        // Without a usable period the output keeps its previous value.
        if (rows < 3 || period == 0)
            continue;
        // Rows are amplitude, time, period, phase in units of pi, then offsets: 2, 250, 1000, 0, 1
        // gives 2 * sin(pi/2) + 1 = 3.
        double phase = rows >= 4 ? std::numbers::pi * GetCell(c, 3) : 0;
        double result = GetCell(c, 0) * std::sin(2 * std::numbers::pi * GetCell(c, 1) / period + phase);
        for (std::int32_t r = 4; r < rows; ++r)
            result += GetCell(c, r);
        SetCell(0, c - 1, result);
    }
}

// --- Arithmetic -----------------------------------------------------------------

void TArithmeticFunction::Compute()
{
    std::int32_t pairs = (ColCount() - 2) / 2;
    // The bound is inclusive because column 1 counts even without an operator column. Four columns
    // give p = 0 and 1; column 3 then has no operators, which read as 0, so its values are summed.
    for (std::int32_t p = 0; p <= pairs; ++p) {
        std::int32_t valueCol = 2 * p + 1;
        std::int32_t opCol = 2 * p + 2;
        double a = GetCell(valueCol, 0);
        for (std::int32_t k = 1; k < RowCount(valueCol); ++k) {
            double v = GetCell(valueCol, k);
            // The operator in row k - 1 joins the running result to value k, strictly left to
            // right without precedence: values 2, 3, 4 with operators 0, 2 give (2 + 3) * 4 = 20.
            // An unknown code skips the value.
            switch (TruncSaturate64(GetCell(opCol, k - 1))) {
            case 0:
                a += v;
                break;
            case 1:
                a -= v;
                break;
            case 2:
                a *= v;
                break;
            case 3:
                a /= v;  // a zero divisor gives an infinity or NaN
                break;
            case 4:
                a = a > v ? a : v;
                break;
            case 5:
                a = a < v ? a : v;
                break;
            // The remainder works on truncated integers, so 7.9 and 3.2 give 1. The divisor -1 is
            // handled apart because the smallest 64-bit value % -1 overflows; a divisor that
            // truncates to 0 leaves a unchanged.
            case 6: {
                std::int64_t x = TruncSaturate64(a);
                std::int64_t y = TruncSaturate64(v);
                if (y == -1)
                    a = 0;
                else if (y != 0)
                    a = static_cast<double>(x % y);
                break;
            }
            case 7: {
                std::int64_t x = TruncSaturate64(a);
                std::int64_t y = TruncSaturate64(v);
                // Negating as a double avoids the same overflow in the quotient, since the
                // positive counterpart of the smallest 64-bit integer fits a double.
                if (y == -1)
                    a = -static_cast<double>(x);
                else if (y != 0)
                    a = static_cast<double>(x / y);
                break;
            }
            default:
                break;
            }
        }
        SetCell(0, p, a);
    }
}

// --- Tables ---------------------------------------------------------------------

void TIntervalFunction::Compute()
{
    for (std::int32_t i = 0; i < RowCount(1); ++i) {
        std::int32_t boundCol = 2 * i + 2;
        std::int32_t valueCol = 2 * i + 3;
        // Input row i needs its own pair of columns: row 1 uses columns 4 and 5, so at least six
        // must exist. Inputs without a pair give 0.
        if (ColCount() < 2 * i + 4) {
            SetCell(0, i, 0);
            continue;
        }
        float input = GetCell(1, i);
        std::int32_t bounds = RowCount(boundCol);
        // The last bound is never compared: inputs above the others get the last value.
        double result = GetCell(valueCol, bounds - 1);
        // The first bound not below the input wins, so bounds must ascend. Bounds 10, 20, 30 with
        // values 1, 2, 3 map 10 to 1, 15 to 2 and 99 to 3.
        for (std::int32_t j = 0; j + 1 < bounds; ++j) {
            if (GetCell(boundCol, j) >= input) {
                result = GetCell(valueCol, j);
                break;
            }
        }
        SetCell(0, i, result);
    }
}

void TPiecewiseLinearInterpolationFunction::Compute()
{
    // One input serves all the tables, each a position column followed by a value column.
    double x = GetCell(1, 0);
    std::int32_t tables = (ColCount() - 2) / 2;
    for (std::int32_t i = 0; i < tables; ++i) {
        std::int32_t posCol = 2 * i + 2;
        std::int32_t valCol = 2 * i + 3;
        if (ColCount() < 2 * i + 4) {
            SetCell(0, i, 0);
            continue;
        }
        std::int32_t n = RowCount(posCol);
        if (x >= GetCell(posCol, n - 1)) {
            SetCell(0, i, GetCell(valCol, n - 1));
            continue;
        }
        // This stays the result when x lies before the first position, so the curve is flat
        // outside its ends.
        double result = GetCell(valCol, 0);
        // Searching from the end finds the last position not above x. The next position is then
        // greater than x, so the division has a non-zero span even with duplicate positions.
        // Positions 0, 10, 20 with values 0, 100, 50 give 75 at x = 15.
        for (std::int32_t j = n - 2; j >= 0; --j) {
            double xj = GetCell(posCol, j);
            if (xj <= x) {
                double yj = GetCell(valCol, j);
                result = yj + (GetCell(valCol, j + 1) - yj) * (x - xj) / (GetCell(posCol, j + 1) - xj);
                break;
            }
        }
        SetCell(0, i, result);
    }
}

// --- Selectors ------------------------------------------------------------------

void TSelectorFunction::Compute()
{
    // Asking for the index may itself compute a sub-function; -1 or an index past the list then
    // computes nothing more.
    std::int32_t index = GetSelector();
    if (m_subFunctions && index >= 0 && index < m_subFunctions->GetCount()) {
        if (IFunctionPtr chosen = m_subFunctions->GetItemsI(index))
            chosen->Compute();
    }
}

std::int32_t TFuncSelectorFunction::GetSelector()
{
    if (!m_subFunctions || m_subFunctions->GetCount() == 0)
        return -1;
    IFunctionPtr chooser = m_subFunctions->GetItemsI(0);
    if (!chooser)
        return -1;
    // The chooser is sub-function 0 and is counted by the index it returns: 1.9 truncates to 1 and
    // picks the function after it, while 0 computes the chooser a second time.
    chooser->Compute();
    return chooser->GetOutParamCount() >= 1 ? TruncSaturate32(chooser->GetOutParamValue(0)) : -1;
}

std::int32_t TConstSelectorFunction::GetSelector()
{
    // The index comes from a cell, so sub-function 0 is an ordinary choice here, and a missing
    // cell selects it.
    return TruncSaturate32(GetCell(2, 0));
}

// --- Monte-Carlo ----------------------------------------------------------------

void TMonteCarloFunction::Compute()
{
    if (RowCount(0) == 0)
        return;
    // The hit flag is cleared first, so each exit without a hit reports 0. The other outputs then
    // still hold the previous hit.
    SetCell(0, 0, 0);
    // The locked pointer keeps the picture alive while it is sampled.
    ISurfacePtr picture = m_picture.lock();
    if (ColCount() <= 1 || RowCount(1) == 0 || !picture)
        return;
    try {
        double threshold = RowCount(1) >= 2 ? GetCell(1, 1) : 1;
        // Halves round to the even number, so 2.5 means two tries; zero or a negative count
        // samples nothing.
        std::int64_t tries = RowCount(1) >= 3 ? RoundHalfEven(GetCell(1, 2)) : 1;
        std::int32_t width = picture->GetWidth();
        std::int32_t height = picture->GetHeight();
        if (width <= 0 || height <= 0)
            return;
        for (std::int64_t i = 0; i < tries; ++i) {
            std::int32_t x = Random(width);
            std::int32_t y = Random(height);
            TRGBQuad pixel = picture->GetPixel(x, y);
            if (pixel.rgbAlpha < threshold)
                continue;
            SetCell(0, 0, 1);
            SetCell(0, 1, x);
            SetCell(0, 2, y);
            SetCell(0, 3, pixel.rgbRed);
            SetCell(0, 4, pixel.rgbGreen);
            SetCell(0, 5, pixel.rgbBlue);
            SetCell(0, 6, pixel.rgbAlpha);
            break;
        }
    } catch (const std::exception&) {
        // A failing picture ends the sampling without a hit.
    }
}

// --- Evaluated expressions --------------------------------------------------------

TEvalFunction::TEvalFunction()
{
    ResetParser();
}

// Defined where TEvalParser is a complete type, which unique_ptr needs to delete it.
TEvalFunction::~TEvalFunction() = default;

void TEvalFunction::ResetParser()
{
    // A new parser, so no variable of an earlier Init points at released cells.
    m_parser = std::make_unique<TEvalParser>();
    // The spare cells go only after the old parser is destroyed, because its variables may point
    // into them.
    m_spareCells.clear();
    m_ready = false;
}

void TEvalFunction::DoLoad(const IHierStoragePtr& storage)
{
    TFunction::DoLoad(storage);
    m_text = storage ? VarToStr(storage->GetSubText("expression")) : std::string();
}

void TEvalFunction::DoSave(const IHierStoragePtr& storage)
{
    TFunction::DoSave(storage);
    if (storage && !m_text.empty())
        storage->SetSubText("expression", TVariant(m_text));
}

void TEvalFunction::Init(const IFunctionOwnerPtr& owner)
{
    // Must come before the base Init, which rebuilds the cells that the old parser's variables
    // point at.
    ResetParser();
    TFunction::Init(owner);
    m_ready = true;
    try {
        IParamDefCollectionPtr defs = m_paramSpace->GetParamDefs();
        for (int i = 0; i < defs->GetCount(); ++i) {
            IParamDefPtr def = defs->GetItemsI(i);
            std::string name = def ? def->GetName() : std::string();
            if (name.empty())
                continue;
            float* cell = m_paramSpace->GetParamAddressByName(name).get();
            if (!cell) {
                // A definition whose cell has no storage still gets a variable, so the expression
                // can name it. Each spare float has its own allocation, so growth of the vector
                // does not move one already bound.
                m_spareCells.push_back(std::make_unique<float>(0.0f));
                cell = m_spareCells.back().get();
            }
            m_parser->DefineVariable(name, cell);
        }
        if (!m_parser->AddMultiLineExpression(m_text)) {
            Diagnostics::Warning("function \"" + GetName() + "\": its expression does not compile");
            ResetParser();
        }
    } catch (const std::exception&) {
        Diagnostics::Warning("function \"" + GetName() + "\": its expression does not compile: " +
                             Diagnostics::CurrentExceptionText());
        ResetParser();
    }
}

void TEvalFunction::Done()
{
    // The parser holds raw pointers into the space, so it is dropped before the base releases the
    // cells.
    ResetParser();
    TFunction::Done();
}

void TEvalFunction::Compute()
{
    if (!m_ready)
        return;
    try {
        // The variables are the cells themselves, so assignments in the expression land in the
        // space without any copying of inputs or outputs.
        m_parser->EvaluateAll();
    } catch (const std::exception&) {
        // Reported once: the function stays idle until its next Init.
        Diagnostics::Warning("function \"" + GetName() + "\": its expression stopped: " +
                             Diagnostics::CurrentExceptionText());
        ResetParser();
    }
}
