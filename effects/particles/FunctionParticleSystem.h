// TFunctionParticleSystem ("function_particle_system"): particles that are value matrices of the
// system's parameter space, created and moved by data: the "Create" sub-function of the system's
// function gives the emission rate and each new particle's inputs, the "Update" sub-function
// computes each particle's outputs in every update (column 0: dead flag, x, y, image index, red,
// green, blue, alpha). The hidden children give the pictures, drawn by copy or by colour fill.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "effects/particles/ParticleCommands.h"
#include "engine/Surface.h"
#include "functions/FunctionInterfaces.h"
#include "functions/ParamSpaces.h"
#include "widgets/core/GroupWidget.h"

class IParamCollection;
struct TBoundsUnion;

// Output rows of column 0.
enum TParticleOutput : std::int32_t {
    po_Dead = 0,
    po_X = 1,
    po_Y = 2,
    po_Image = 3,
    po_Red = 4,
    po_Green = 5,
    po_Blue = 6,
    po_Alpha = 7,
};

// Gives the picture to every Monte-Carlo function in the function and its sub-functions;
// nothing clears them all.
void SetMonteCarloPicture(const IFunctionPtr& function, const ISurfacePtr& picture);

// The cell of a matrix, or 0 where the matrix has none.
inline float ReadCell(const TFloatMatrix& matrix, std::int32_t col, std::int32_t row)
{
    const float* cell = MatrixCell(matrix, col, row);
    return cell ? *cell : 0.0f;
}
// Dropped where the matrix has no cell.
inline void WriteCell(TFloatMatrix& matrix, std::int32_t col, std::int32_t row, float value)
{
    if (float* cell = MatrixCell(matrix, col, row))
        *cell = value;
}
// The rows of a column; 0 for a column the matrix does not have.
inline std::int32_t MatrixRows(const TFloatMatrix& matrix, std::int32_t col)
{
    if (col < 0 || static_cast<std::size_t>(col) >= matrix.size())
        return 0;
    return static_cast<std::int32_t>(matrix[static_cast<std::size_t>(col)].size());
}
// Rounded and kept in 0 ... 255.
std::uint8_t FloatToByte(float value);

// The function's outputs 0 ... into one column of a matrix, as far as both reach.
void CopyOutputs(IFunction& function, TFloatMatrix& values, std::int32_t col);
// One particle picture: a copy at the level scaled by the alpha, or a fill in the particle's colour
// (output rows 4 to 6) with the alpha, through the picture's alpha.
void BlitParticle(ISurface& surface, const ISurfacePtr& image, const TFloatMatrix& values, std::int32_t left,
                  std::int32_t top, std::uint8_t alpha, TDrawMode drawMode, TBlendingMode blendingMode,
                  std::uint8_t level);
// A property written to a particle system reaches its function as a named value of the same name,
// unless the value is empty, null, an interface or no number.
void PassToFunction(const IFunctionPtr& function, const std::string& name, const TVariant& value);

// Matrices of one parameter space kept for reuse, so births and deaths after the first ones
// allocate nothing. A reused matrix starts with the space's current values, as a new one does.
// The cells a matrix owns (those it does not share with an outer space) lie side by side in one
// block, in column and row order, so a caller that knows a cell's offset reads it straight.
class TMatrixPool {
public:
    // `cells`, when given, receives the start of the matrix's block (nullptr without own cells).
    TFloatMatrix Take(IParamSpace& space, float** cells = nullptr);
    void Give(TFloatMatrix&& matrix);
    // Forgets every kept matrix and the layout (the space changed).
    void Clear();
    // Where the space's cell lies in the block of a matrix taken from this pool: kNoCell for a
    // cell the matrix lacks, kSharedCell for one it shares with an outer space.
    std::int32_t CellOffset(IParamSpace& space, std::int32_t col, std::int32_t row);
    // True when every cell the matrices have is in their block.
    bool AllCellsOwn(IParamSpace& space);

    static constexpr std::int32_t kNoCell = -1;
    static constexpr std::int32_t kSharedCell = -2;

private:
    void MakeLayout(IParamSpace& space);
    float* BlockOf(const TFloatMatrix& matrix) const;
    TFloatMatrix NewMatrix(const TFloatMatrix& current) const;

    std::vector<TFloatMatrix> m_free;
    std::size_t m_made = 0;  // matrices made since the layout was set
    bool m_hasLayout = false;
    // Per column and row: the offset in the block, kNoCell or kSharedCell.
    std::vector<std::vector<std::int32_t>> m_offsets;
    // A matrix as the space makes it: the cells shared with an outer space come from here.
    TFloatMatrix m_model;
    std::size_t m_ownCells = 0;
    // The column and row of the block's first cell.
    std::size_t m_firstCol = 0;
    std::size_t m_firstRow = 0;
};

struct TFunctionParticle {
    TFloatMatrix Values;
    // The start of the matrix's own cells (see TMatrixPool).
    float* Cells = nullptr;
};

class TFunctionParticleSystem : public TGroupWidget {
public:
    ~TFunctionParticleSystem() override;

    void CreateStructure() override;
    void DoLoad(const IHierStoragePtr& storage) override;
    void DoSave(const IHierStoragePtr& storage) override;
    void Unload() override;
    // Every write but "widget" and "surface" also reaches the function as a named value of the same name.
    void SetPropertyValue(const std::string& name, const TVariant& value) override;
    const TWidgetAttributes& Attributes() const override { return AttributeList(); }
    static const TWidgetAttributes& AttributeList();
    void Init(const IWidgetOwnerPtr& owner) override;
    void Done() override;
    void Refresh() override;
    void Update(std::int32_t dt) override;
    std::int32_t GetWidth() override { return m_width; }
    std::int32_t GetHeight() override { return m_height; }
    void GetBoundRect(TRect& rect) override { rect = m_particleBounds; }
    void Draw(const std::shared_ptr<ISurface>& surface, std::int32_t x, std::int32_t y) override;
    // WC_AddParticles: a particle with the parameters as named cells; WC_ClearParticles: every
    // particle removed at once.
    void ExecuteCommand(std::int32_t code, const std::shared_ptr<IParamCollection>& params) override;

    void ClearParticles();
    std::int32_t GetParticleCount() const { return static_cast<std::int32_t>(m_particles.size()); }
    const std::vector<TFunctionParticle>& GetParticles() const { return m_particles; }
    const IParamSpacePtr& GetParamSpace() const { return m_paramSpace; }
    const IFunctionPtr& GetParticleFunction() const { return m_function; }
    const IFunctionPtr& GetCreateFunction() const { return m_createFunction; }
    std::int32_t GetDeltaStep() const { return m_deltaStep; }
    void SetDeltaStep(std::int32_t value) { m_deltaStep = value; }
    std::int32_t GetInitCreationCount() const { return m_initCreationCount; }
    void SetInitCreationCount(std::int32_t value) { m_initCreationCount = value; }
    bool GetStaticImages() const { return m_staticImages; }
    void SetStaticImages(bool value);
    TDrawMode GetDrawMode() const { return m_drawMode; }
    void SetDrawMode(TDrawMode value) { m_drawMode = value; }
    TBlendingMode GetBlendingMode() const { return m_blendingMode; }
    void SetBlendingMode(TBlendingMode value) { m_blendingMode = value; }
    // The picture that Monte-Carlo functions sample; held while it is there.
    void SetSurface(const ISurfacePtr& surface);
    const ISurfacePtr& GetSurface() const { return m_surface; }

protected:
    void InitParticleSurfaces();
    void DoneParticleSurfaces();
    // Empty outside the pictures.
    const ISurfacePtr& GetParticleSurface(std::int32_t index) const;

    // A new particle with the "Create" outputs as its inputs; its own matrix even without a function.
    TFunctionParticle CreateParticle();
    TFunctionParticle CreateParticleWithParams(const std::shared_ptr<IParamCollection>& params);
    void DestroyParticle(TFunctionParticle& particle);
    void PutParticleToImage(const ISurfacePtr& surface, std::int32_t x, std::int32_t y,
                            const TFunctionParticle& particle);
    void UpdateParticle(TFunctionParticle& particle, std::int32_t dt);
    // Drops the dead (order kept) and makes the bounds of the others, in one pass.
    void RemoveDeadParticlesAndComputeBounds();
    // Column 0 has at least 2 rows and its cell 0 is above 0.
    bool IsDead(const TFunctionParticle& particle);
    void AddParticles(std::int32_t count);
    void GenerateNewParticles(std::int32_t dt);
    void BeginDraw();
    void EndDraw();
    void AddBounds(TBoundsUnion& bounds, const TFunctionParticle& particle);

private:
    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    std::int32_t m_initCreationCount = 0;
    bool m_staticImages = true;
    std::vector<ISurfacePtr> m_particleSurfaces;
    std::vector<TFunctionParticle> m_particles;
    TMatrixPool m_pool;
    std::int32_t m_deltaStep = 0;
    std::int32_t m_stepRemainder = 0;
    float m_emissionRemainder = 0.0f;
    IParamSpacePtr m_paramSpace;
    IFunctionPtr m_function;
    IFunctionPtr m_createFunction;
    IFunctionPtr m_updateFunction;
    TDrawMode m_drawMode = dm_FillColor;
    TBlendingMode m_blendingMode = bm_Normal;
    TRect m_particleBounds;
    ISurfacePtr m_surface;
    // The "Update" function's input and output cells (empty where it has none), taken at Init:
    // a particle's update copies values straight through them.
    std::vector<float*> m_updateInputs;
    std::vector<float*> m_updateOutputs;
    // The copies and reads of a particle's update, bounds and removal, as offsets into its cells;
    // made once the parameter space and the "Update" function are known (Bind).
    struct TInputCopy {
        float* Target;
        std::int32_t Offset;  // kNoCell reads 0
    };
    struct TOutputCopy {
        const float* Source;  // nullptr writes 0
        std::int32_t Offset;
    };
    struct TBinding {
        bool Valid = false;
        bool Direct = false;  // false: every cell goes through the matrix
        std::int32_t Age = TMatrixPool::kNoCell;
        std::vector<TInputCopy> Inputs;
        std::vector<TOutputCopy> Outputs;
        bool HasDeadFlag = false;
        std::int32_t Dead = TMatrixPool::kNoCell;
        std::int32_t X = TMatrixPool::kNoCell;
        std::int32_t Y = TMatrixPool::kNoCell;
        std::int32_t Image = TMatrixPool::kNoCell;
    };
    void Bind();
    float CellOf(const TFunctionParticle& particle, std::int32_t offset) const
    {
        return offset >= 0 ? particle.Cells[offset] : 0.0f;
    }
    TBinding m_binding;
    // The children's sizes for one bounds pass, kept so a pass allocates nothing.
    std::vector<TPoint> m_childSizes;
};
