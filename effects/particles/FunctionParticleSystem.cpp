/*
 * Emits, moves, removes and draws particles whose whole state is a matrix of floats. Create
 * outputs go into column 1 of a new matrix as its inputs; in every update these pass through the
 * cells of the one shared Update function, and the results land in column 0, which removal, bounds
 * and drawing read. Matrices come from a pool and go back to it on death, so pool, binding and
 * particles have to agree on one layout of the parameter space. Loading and unloading therefore
 * clear all three, and Init has to run after a load to fetch the sub-functions and their cells.
 */
#include "effects/particles/FunctionParticleSystem.h"

#include <algorithm>

#include "effects/particles/ParticleSystem.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/core/Error.h"
#include "foundation/core/Rounding.h"
#include "foundation/objects/Attributes.h"
#include "foundation/objects/ObjectLoading.h"
#include "foundation/objects/Params.h"
#include "functions/FunctionKinds.h"

using namespace EngineGeneralClasses;

// --- shared helpers -----------------------------------------------------------------------

void SetMonteCarloPicture(const IFunctionPtr& function, const ISurfacePtr& picture)
{
    if (!function)
        return;
    if (auto sampler = std::dynamic_pointer_cast<TMonteCarloFunction>(function))
        sampler->SetPicture(picture);
    // A function can be a sampler and a collection at once, so the descent does not depend on the
    // cast above. A function without a collection ends the recursion.
    if (IFunctionCollectionPtr subs = function->GetSubFunctions()) {
        for (int i = 0; i < subs->GetCount(); ++i)
            SetMonteCarloPicture(subs->GetItemsI(i), picture);
    }
}

std::uint8_t FloatToByte(float value)
{
    // The clamp comes before the narrowing, because a bare cast would wrap: 256 would become 0,
    // whereas here 300.0 gives 255 and -4.0 gives 0.
    return static_cast<std::uint8_t>(std::clamp(RoundHalfEven32(value), 0, 255));
}

void CopyOutputs(IFunction& function, TFloatMatrix& values, std::int32_t col)
{
    // The shorter side decides. Rows of the matrix beyond the function's outputs keep the value
    // they had, which for a new particle is the space's own.
    const std::int32_t count = std::min(MatrixRows(values, col), function.GetOutParamCount());
    for (std::int32_t i = 0; i < count; ++i)
        WriteCell(values, col, i, function.GetOutParamValue(i));
}

void BlitParticle(ISurface& surface, const ISurfacePtr& image, const TFloatMatrix& values, std::int32_t left,
                  std::int32_t top, std::uint8_t alpha, TDrawMode drawMode, TBlendingMode blendingMode,
                  std::uint8_t level)
{
    const std::int32_t w = image->GetWidth();
    const std::int32_t h = image->GetHeight();
    const TRect source{0, 0, w, h};
    const TRect target{left, top, left + w, top + h};
    // The two modes use alpha differently: a copy folds it into the level, while a fill carries it
    // in the colour and passes the level on unscaled. An ordinal that is neither mode draws
    // nothing.
    if (drawMode == dm_CopyRect) {
        // Both factors are promoted to int, so the product, at most 65025, does not overflow.
        // Level 255 with alpha 128 gives 32640 >> 8 = 127, and 255 with 255 gives 254.
        surface.CopyRect(image, source, target, static_cast<std::uint8_t>((level * alpha) >> 8), blendingMode);
    } else if (drawMode == dm_FillColor) {
        // The quad is filled in the order blue, green, red, alpha, the reverse of the output rows.
        const TRGBQuad color{FloatToByte(ReadCell(values, 0, po_Blue)), FloatToByte(ReadCell(values, 0, po_Green)),
                             FloatToByte(ReadCell(values, 0, po_Red)), alpha};
        surface.FillRect(color, image, source, target, level, blendingMode);
    }
}

void PassToFunction(const IFunctionPtr& function, const std::string& name, const TVariant& value)
{
    if (!function || value.IsUnassigned() || value.Type() == varInterface)
        return;
    // Only a failed conversion is swallowed; any other exception reaches whoever wrote the
    // property.
    try {
        function->SetNamedParamValue(name, static_cast<float>(VarToFloat(value)));
    } catch (const EConvertError&) {
        // A value that is no number does not reach the function.
    }
}

// Matrices still held by particles are not touched. They have to be given back before this call,
// or they would return later with the old layout and be handed out as if they fitted the new one.
void TMatrixPool::Clear()
{
    m_free.clear();
    m_made = 0;
    m_hasLayout = false;
    m_offsets.clear();
    m_model.clear();
    m_ownCells = 0;
}

// Runs once per layout, on first need, and numbers the own cells column by column. With 8 own
// cells in column 0 and 3 in column 1, the offsets are 0 to 7 and 8 to 10.
void TMatrixPool::MakeLayout(IParamSpace& space)
{
    if (m_hasLayout)
        return;
    m_hasLayout = true;
    // The space's own matrix and a fresh one share exactly the cells of an outer space.
    m_model = space.CreateMatrix();
    const TFloatMatrix& current = space.GetMatrix();
    m_offsets.assign(m_model.size(), {});
    m_ownCells = 0;
    for (std::size_t c = 0; c < m_model.size(); ++c) {
        m_offsets[c].assign(m_model[c].size(), kNoCell);
        for (std::size_t r = 0; r < m_model[c].size(); ++r) {
            const float* cell = m_model[c][r].get();
            if (!cell)
                continue;
            // The comparison is of addresses, not values: a cell that a fresh matrix and the
            // space's current one both point to belongs to an outer space.
            if (cell == MatrixCell(current, static_cast<std::int32_t>(c), static_cast<std::int32_t>(r))) {
                m_offsets[c][r] = kSharedCell;
                continue;
            }
            // The first own cell gets offset 0, so its position is remembered as the way back from
            // a matrix to the start of its block.
            if (m_ownCells == 0) {
                m_firstCol = c;
                m_firstRow = r;
            }
            m_offsets[c][r] = static_cast<std::int32_t>(m_ownCells++);
            // The model keeps only shared cells. Were its own cells left in, they would just hold
            // memory, since NewMatrix replaces them with cells of a new block.
            m_model[c][r].reset();
        }
    }
}

std::int32_t TMatrixPool::CellOffset(IParamSpace& space, std::int32_t col, std::int32_t row)
{
    MakeLayout(space);
    // Negative indexes are tested first, because the casts to size_t would turn them into huge
    // values.
    if (col < 0 || row < 0 || static_cast<std::size_t>(col) >= m_offsets.size() ||
        static_cast<std::size_t>(row) >= m_offsets[static_cast<std::size_t>(col)].size())
        return kNoCell;
    return m_offsets[static_cast<std::size_t>(col)][static_cast<std::size_t>(row)];
}

bool TMatrixPool::AllCellsOwn(IParamSpace& space)
{
    MakeLayout(space);
    for (const auto& column : m_offsets) {
        // Cells that are missing altogether do not count against the result, since reading them
        // gives 0 on either path.
        if (std::find(column.begin(), column.end(), kSharedCell) != column.end())
            return false;
    }
    return true;
}

float* TMatrixPool::BlockOf(const TFloatMatrix& matrix) const
{
    // The test for own cells comes first because Clear leaves the first column and row as they
    // were; they mean something only while there are own cells.
    if (m_ownCells == 0 || m_firstCol >= matrix.size() || m_firstRow >= matrix[m_firstCol].size())
        return nullptr;
    return matrix[m_firstCol][m_firstRow].get();
}

TFloatMatrix TMatrixPool::NewMatrix(const TFloatMatrix& current) const
{
    // Copying the model copies its pointers, so shared cells of the new matrix are the outer
    // space's cells and not copies of them.
    TFloatMatrix matrix = m_model;
    std::shared_ptr<float[]> block = m_ownCells ? std::make_shared<float[]>(m_ownCells) : nullptr;
    for (std::size_t c = 0; c < matrix.size(); ++c) {
        for (std::size_t r = 0; r < matrix[c].size(); ++r) {
            const std::int32_t offset = m_offsets[c][r];
            // Both negative marks are skipped: a shared cell keeps the model's pointer and a
            // missing one stays empty.
            if (offset < 0)
                continue;
            // The cell shares the block's lifetime.
            matrix[c][r] = PFloatType(block, block.get() + offset);
            *matrix[c][r] = ReadCell(current, static_cast<std::int32_t>(c), static_cast<std::int32_t>(r));
        }
    }
    return matrix;
}

// Hands out a kept matrix or makes one, and in either case its own cells hold the space's current
// values. The block lies on the heap, so the pointer put in `cells` stays good when the matrix is
// moved.
TFloatMatrix TMatrixPool::Take(IParamSpace& space, float** cells)
{
    MakeLayout(space);
    const TFloatMatrix& current = space.GetMatrix();
    // Past the first, matrices are made in batches that double the pool's size, so that a
    // population that only now and then reaches a new peak rarely allocates.
    for (std::size_t extra = m_free.empty() ? m_made : 0; extra > 0; --extra) {
        m_free.push_back(NewMatrix(current));
        ++m_made;
    }
    if (m_free.empty()) {
        ++m_made;
        TFloatMatrix matrix = NewMatrix(current);
        if (cells)
            *cells = BlockOf(matrix);
        return matrix;
    }
    TFloatMatrix matrix = std::move(m_free.back());
    m_free.pop_back();
    if (cells)
        *cells = BlockOf(matrix);
    // Every cell starts from the space's value (a shared cell is the space's own).
    for (std::size_t c = 0; c < matrix.size(); ++c) {
        // Also needed for a matrix fresh from a batch, since it may be taken long after it was
        // made and the space's values may have changed by then.
        for (std::size_t r = 0; r < matrix[c].size(); ++r) {
            if (float* cell = matrix[c][r].get())
                *cell = ReadCell(current, static_cast<std::int32_t>(c), static_cast<std::int32_t>(r));
        }
    }
    return matrix;
}

// The matrix has to come from this pool under its present layout, since nothing here checks it.
// The last one given is the first one taken again.
void TMatrixPool::Give(TFloatMatrix&& matrix)
{
    m_free.push_back(std::move(matrix));
}

// --- TFunctionParticleSystem ---------------------------------------------------------------

TFunctionParticleSystem::~TFunctionParticleSystem()
{
    // The space exists only once CreateStructure has run, hence the test.
    if (m_paramSpace)
        m_paramSpace->Done();
    DoneParticleSurfaces();
    if (m_function) {
        // The picture is withdrawn from the samplers before the function is shut down, because a
        // function that someone else still holds would otherwise keep the surface alive.
        SetMonteCarloPicture(m_function, nullptr);
        m_function->Done();
    }
    m_surface.reset();
    ClearParticles();
}

void TFunctionParticleSystem::CreateStructure()
{
    TGroupWidget::CreateStructure();
    // DoLoad, Init's later work and Unload use the space without a null test, so this has to run
    // before them.
    m_paramSpace = TAbstractObject::Create<TParamSpace>();
    m_blendingMode = bm_Normal;
}

// The list is built once, on the first call, and chained to that of the base class. Entries with a
// setter go through it, so writing "static_images" also refreshes the picture list.
const TWidgetAttributes& TFunctionParticleSystem::AttributeList()
{
    using W = TFunctionParticleSystem;
    using I = std::int32_t;
    using P = TPropertyEntry<W>;
    // The parameter space and the function are child elements, loaded and saved after these.
    static const TWidgetAttributes list(&TGroupWidget::AttributeList(), {
        TAttribute<W, I>("width").Field(&W::m_width).Saved(ESaved::Always),
        TAttribute<W, I>("height").Field(&W::m_height).Saved(ESaved::Always),
        TAttribute<W, I>("init_creation_count").Field(&W::m_initCreationCount).Saved(ESaved::Always)
            .WriteOnly(&W::SetInitCreationCount),
        TAttribute<W, I>("delta_step").Field(&W::m_deltaStep).Saved(ESaved::Always)
            .Property(&W::GetDeltaStep, &W::SetDeltaStep),
        TAttribute<W, bool>("static_images").Field(&W::m_staticImages).Default(true).Saved(ESaved::Always)
            .Property(&W::GetStaticImages)
            .WritesVariant([](W& w, const TVariant& v) { w.SetStaticImages(v.AsBoolean()); }),
        // Written, any ordinal is kept.
        TAttribute<W, TDrawMode>("drawmode").Field(&W::m_drawMode).Names(DrawModeNames).Default(dm_FillColor)
            .Saved(ESaved::Always).Property(&W::GetDrawMode)
            .WritesVariant([](W& w, const TVariant& v) { w.SetDrawMode(static_cast<TDrawMode>(v.AsInteger())); }),
        TAttribute<W, TBlendingMode>("blendingmode").Field(&W::m_blendingMode).Names(BlendingModeNames)
            .Default(bm_Normal).Saved(ESaved::Always).Property(&W::GetBlendingMode)
            .WritesVariant([](W& w, const TVariant& v) {
                w.SetBlendingMode(static_cast<TBlendingMode>(v.AsInteger()));
            }),
        TAttribute<W, I>("count").Property(&W::GetParticleCount),
        // The particles' picture: a surface, or a widget's picture.
        P{"surface", nullptr, [](W& w, const TVariant& v) { w.SetSurface(VarSupports<ISurface>(v)); }},
        P{"widget", nullptr,
          [](W& w, const TVariant& v) {
              // The widget's picture is taken at the moment of the write; a value that holds no
              // widget leaves the surface as it is.
              if (IWidgetPtr widget = VarSupports<IWidget>(v))
                  w.SetSurface(widget->GetImage());
          }},
    });
    return list;
}

void TFunctionParticleSystem::DoLoad(const IHierStoragePtr& storage)
{
    TGroupWidget::DoLoad(storage);
    // Also without an element: the attributes are then their defaults.
    AttributeList().Load(*this, storage);
    // Particles go first, so that their matrices are back in the pool when it is emptied. The
    // binding holds offsets into the old layout and has to be made anew.
    ClearParticles();
    m_pool.Clear();
    m_binding.Valid = false;
    if (storage && storage->GetElementCount("paramspace") > 0)
        LoadItemFromSubStorage(m_paramSpace, storage, "paramspace", 0);
    m_paramSpace->Init(nullptr);
    if (m_function) {
        SetMonteCarloPicture(m_function, nullptr);
        m_function->Done();
        m_function.reset();
    }
    if (storage && storage->GetElementCount("function") > 0) {
        // The type named in the storage may create an object that is no function; the pointer is
        // then null and the system runs without emitting.
        m_function = Supports<IFunction>(CreateByTypeAttrAndLoadItemFromSubStorage(storage, "function", 0));
        if (!m_function) {
            Diagnostics::Warning("particle system '" + GetName() + "': \"function\" of type '" +
                                 GetStrAttr(storage->GetElement("function", 0), "type", "") +
                                 "' is not a function; no particle is emitted");
        }
    }
    if (m_function) {
        m_function->Init(nullptr);
        // The surface outlives a reload, so the new function's samplers receive the one set
        // earlier.
        SetMonteCarloPicture(m_function, m_surface);
    }
}

void TFunctionParticleSystem::DoSave(const IHierStoragePtr& storage)
{
    TGroupWidget::DoSave(storage);
    if (!storage)
        return;
    AttributeList().Save(*this, storage);
    SaveItemToSubStorage(m_paramSpace, storage, "paramspace");
    if (m_function)
        SaveItemToSubStorage(m_function, storage, "function");
}

void TFunctionParticleSystem::Unload()
{
    // Same order as in DoLoad: particles, then pool, then binding, all before the definitions that
    // give the matrices their shape are cleared.
    ClearParticles();
    m_pool.Clear();
    m_binding.Valid = false;
    if (m_function) {
        SetMonteCarloPicture(m_function, nullptr);
        m_function->Done();
    }
    m_function.reset();
    m_createFunction.reset();
    m_updateFunction.reset();
    m_updateInputs.clear();
    m_updateOutputs.clear();
    m_surface.reset();
    m_paramSpace->Done();
    // The space object itself is kept, empty of definitions, so that a later DoLoad can fill it
    // again.
    m_paramSpace->GetParamDefs()->Clear();
    TGroupWidget::Unload();
}

void TFunctionParticleSystem::SetPropertyValue(const std::string& name, const TVariant& value)
{
    TGroupWidget::SetPropertyValue(name, value);
    if (name != "widget" && name != "surface")
        PassToFunction(m_function, name, value);
}

void TFunctionParticleSystem::SetSurface(const ISurfacePtr& surface)
{
    // A surface is accepted only while there is a function, so it has to be set after the load
    // that creates one.
    if (!m_function)
        return;
    m_surface = surface;
    SetMonteCarloPicture(m_function, m_surface);
}

void TFunctionParticleSystem::SetStaticImages(bool value)
{
    // The old list is dropped before the flag changes. Writing true twice therefore rebuilds the
    // list instead of doubling it, and writing false leaves it empty until a draw fills it.
    if (m_staticImages)
        DoneParticleSurfaces();
    m_staticImages = value;
    if (m_staticImages)
        InitParticleSurfaces();
}

void TFunctionParticleSystem::Init(const IWidgetOwnerPtr& owner)
{
    TGroupWidget::Init(owner);
    m_createFunction.reset();
    m_updateFunction.reset();
    if (m_function) {
        // The function is prepared before its sub-functions are looked up by their keys.
        m_function->Prepare();
        if (IFunctionCollectionPtr subs = m_function->GetSubFunctions()) {
            m_createFunction = subs->GetItemsK("Create");
            m_updateFunction = subs->GetItemsK("Update");
        }
    }
    m_updateInputs.clear();
    m_updateOutputs.clear();
    m_binding.Valid = false;
    if (m_updateFunction) {
        // Raw pointers into the Update function's own matrix: column 1 holds its inputs, column 0
        // its outputs. They are valid only while that matrix keeps its cells, which is why Done
        // and Unload drop them with the function.
        TFloatMatrix& cells = m_updateFunction->GetParamSpace()->GetMatrix();
        for (std::int32_t i = 0; i < m_updateFunction->GetInParamCount(); ++i)
            m_updateInputs.push_back(MatrixCell(cells, 1, i));
        for (std::int32_t i = 0; i < m_updateFunction->GetOutParamCount(); ++i)
            m_updateOutputs.push_back(MatrixCell(cells, 0, i));
    }
    if (m_staticImages)
        InitParticleSurfaces();
    // The children serve only as pictures for the particles, so they are kept from being drawn as
    // widgets themselves.
    for (int i = 0; i < m_widgets->GetCount(); ++i) {
        if (IWidgetPtr child = m_widgets->GetItemsI(i))
            child->SetVisible(false);
    }
}

void TFunctionParticleSystem::Done()
{
    DoneParticleSurfaces();
    m_createFunction.reset();
    m_updateFunction.reset();
    m_updateInputs.clear();
    m_updateOutputs.clear();
    // The binding copied the raw cell pointers, so clearing the two vectors alone would leave it
    // pointing into a released function. The particles themselves stay.
    m_binding.Valid = false;
    TGroupWidget::Done();
}

void TFunctionParticleSystem::Refresh()
{
    TGroupWidget::Refresh();
    // Without static images there is nothing to renew, since each draw fetches the pictures
    // afresh.
    if (m_staticImages) {
        DoneParticleSurfaces();
        InitParticleSurfaces();
    }
}

// Appends, so the list has to be empty on entry: after a second run in a row over 3 children,
// indexes 3 to 5 would repeat pictures 0 to 2.
void TFunctionParticleSystem::InitParticleSurfaces()
{
    // One picture a child, so picture indexes stay child indexes.
    for (int i = 0; i < m_widgets->GetCount(); ++i) {
        if (IWidgetPtr child = m_widgets->GetItemsI(i))
            m_particleSurfaces.push_back(child->GetImage());
    }
}

void TFunctionParticleSystem::DoneParticleSurfaces()
{
    while (!m_particleSurfaces.empty())
        m_particleSurfaces.pop_back();
}

const ISurfacePtr& TFunctionParticleSystem::GetParticleSurface(std::int32_t index) const
{
    // A static empty pointer lets the method return a reference for an index out of range too.
    static const ISurfacePtr none;
    if (index < 0 || static_cast<std::size_t>(index) >= m_particleSurfaces.size())
        return none;
    return m_particleSurfaces[static_cast<std::size_t>(index)];
}

// Callers set "index" and "total_index" on the Create function beforehand, since Compute uses what
// is there. Output 0 lands in row 0 of column 1, the cell UpdateParticle advances by dt, so it is
// the particle's starting age.
TFunctionParticle TFunctionParticleSystem::CreateParticle()
{
    TFunctionParticle particle;
    particle.Values = m_pool.Take(*m_paramSpace, &particle.Cells);
    if (m_createFunction) {
        m_createFunction->Compute();
        CopyOutputs(*m_createFunction, particle.Values, 1);
    }
    return particle;
}

TFunctionParticle TFunctionParticleSystem::CreateParticleWithParams(const std::shared_ptr<IParamCollection>& params)
{
    // Every value is converted first: one that is no number reaches the caller and creates nothing.
    struct TCellValue {
        std::int32_t Col, Row;
        float Value;
    };
    std::vector<TCellValue> cells;
    if (params) {
        IParamDefCollectionPtr defs = m_paramSpace->GetParamDefs();
        for (int i = 0; i < params->GetCount(); ++i) {
            IParamPtr param = params->GetItems(TVariant(i));
            IParamDefPtr def = param ? defs->GetItemsK(param->GetName()) : nullptr;
            // Parameters whose name the space does not define are skipped. The definition gives
            // the cell, so a parameter may address either column.
            if (def)
                cells.push_back({def->GetCol(), def->GetRow(), static_cast<float>(VarToFloat(param->GetValue()))});
        }
    }
    if (m_createFunction && m_function) {
        // The single particle counts as a batch of one.
        m_createFunction->SetNamedParamValue("total_index", 1.0f);
        m_createFunction->SetNamedParamValue("index", 0.0f);
    }
    TFunctionParticle particle = CreateParticle();
    // Written after the Create outputs so that the parameters win over them; where two address the
    // same cell, the later one stays.
    for (const TCellValue& cell : cells)
        WriteCell(particle.Values, cell.Col, cell.Row, cell.Value);
    return particle;
}

// Afterwards the block belongs to the pool, so the pointer is cleared along with the matrix; the
// next particle may already be using those cells.
void TFunctionParticleSystem::DestroyParticle(TFunctionParticle& particle)
{
    m_pool.Give(std::move(particle.Values));
    particle.Values.clear();
    particle.Cells = nullptr;
}

void TFunctionParticleSystem::ClearParticles()
{
    while (!m_particles.empty()) {
        DestroyParticle(m_particles.back());
        m_particles.pop_back();
    }
}

void TFunctionParticleSystem::Bind()
{
    TBinding& b = m_binding;
    b.Valid = true;
    b.Inputs.clear();
    b.Outputs.clear();
    IParamSpace& space = *m_paramSpace;
    // One shared cell is enough to give up the direct path, because it lies outside the block and
    // has no offset there. The remaining fields are then left alone and not read.
    b.Direct = m_pool.AllCellsOwn(space);
    if (!b.Direct)
        return;
    // Every particle's matrix has the layout of the space's own.
    const TFloatMatrix& layout = space.GetMatrix();
    b.Age = m_pool.CellOffset(space, 1, 0);
    const std::size_t inputs = std::min<std::size_t>(MatrixRows(layout, 1), m_updateInputs.size());
    // An input the Update function has no cell for is skipped. One the particle lacks stays in the
    // list with kNoCell, so that the function gets 0 and not the previous particle's value.
    for (std::size_t i = 0; i < inputs; ++i) {
        if (m_updateInputs[i])
            b.Inputs.push_back({m_updateInputs[i], m_pool.CellOffset(space, 1, static_cast<std::int32_t>(i))});
    }
    const std::size_t outputs = std::min<std::size_t>(MatrixRows(layout, 0), m_updateOutputs.size());
    for (std::size_t i = 0; i < outputs; ++i) {
        const std::int32_t offset = m_pool.CellOffset(space, 0, static_cast<std::int32_t>(i));
        // Outputs are written without a further test, so only real offsets may enter this list.
        if (offset >= 0)
            b.Outputs.push_back({m_updateOutputs[i], offset});
    }
    b.HasDeadFlag = MatrixRows(layout, 0) >= 2;
    b.Dead = m_pool.CellOffset(space, 0, po_Dead);
    b.X = m_pool.CellOffset(space, 0, po_X);
    b.Y = m_pool.CellOffset(space, 0, po_Y);
    b.Image = m_pool.CellOffset(space, 0, po_Image);
}

// Ages the particle, loads its inputs into the shared Update function, computes, and stores the
// outputs. With dt 0 it only computes, which gives a new particle its first position and picture.
// The direct path and the matrix path have to keep the same results.
void TFunctionParticleSystem::UpdateParticle(TFunctionParticle& particle, std::int32_t dt)
{
    if (!m_binding.Valid)
        Bind();
    const TBinding& b = m_binding;
    if (b.Direct) {
        // The age moves before the inputs are copied, so the function computes for the time after
        // the step.
        if (b.Age >= 0)
            particle.Cells[b.Age] += static_cast<float>(dt);
        if (!m_updateFunction)
            return;
        for (const TInputCopy& input : b.Inputs)
            *input.Target = CellOf(particle, input.Offset);
        // The function serves all particles in turn, so Prepare comes after this particle's inputs
        // are in place, and the outputs have to be copied out before the next particle overwrites
        // them.
        m_updateFunction->Prepare();
        m_updateFunction->Compute();
        for (const TOutputCopy& output : b.Outputs)
            particle.Cells[output.Offset] = output.Source ? *output.Source : 0.0f;
        return;
    }
    TFloatMatrix& values = particle.Values;
    if (float* age = MatrixCell(values, 1, 0))
        *age += static_cast<float>(dt);
    if (!m_updateFunction)
        return;
    const std::size_t inputs = std::min<std::size_t>(MatrixRows(values, 1), m_updateInputs.size());
    for (std::size_t i = 0; i < inputs; ++i) {
        if (float* cell = m_updateInputs[i])
            *cell = ReadCell(values, 1, static_cast<std::int32_t>(i));
    }
    m_updateFunction->Prepare();
    m_updateFunction->Compute();
    const std::size_t outputs = std::min<std::size_t>(MatrixRows(values, 0), m_updateOutputs.size());
    for (std::size_t i = 0; i < outputs; ++i) {
        const float* cell = m_updateOutputs[i];
        // An output without a source cell is stored as 0, just as on the direct path.
        WriteCell(values, 0, static_cast<std::int32_t>(i), cell ? *cell : 0.0f);
    }
}

bool TFunctionParticleSystem::IsDead(const TFunctionParticle& particle)
{
    if (!m_binding.Valid)
        Bind();
    if (m_binding.Direct)
        return m_binding.HasDeadFlag && CellOf(particle, m_binding.Dead) > 0;
    // A column of a single row never marks a particle dead, whatever its cell holds.
    return MatrixRows(particle.Values, 0) >= 2 && ReadCell(particle.Values, 0, po_Dead) > 0;
}

void TFunctionParticleSystem::RemoveDeadParticlesAndComputeBounds()
{
    // Sizes are read once per pass, not once per particle; a missing child keeps its place with a
    // zero size so that indexes still match.
    m_childSizes.clear();
    for (int i = 0; i < m_widgets->GetCount(); ++i) {
        IWidgetPtr child = m_widgets->GetItemsI(i);
        m_childSizes.push_back(child ? TPoint{child->GetWidth(), child->GetHeight()} : TPoint{});
    }
    TBoundsUnion bounds;
    std::size_t kept = 0;
    // Survivors slide down over the gaps. With A, dead B and C, C moves from slot 2 to slot 1,
    // kept ends at 2 and the resize cuts the emptied tail.
    for (std::size_t i = 0; i < m_particles.size(); ++i) {
        TFunctionParticle& particle = m_particles[i];
        if (IsDead(particle)) {
            DestroyParticle(particle);
            continue;
        }
        AddBounds(bounds, particle);
        // Without this test a particle before the first gap would be moved onto itself.
        if (kept != i)
            m_particles[kept] = std::move(particle);
        ++kept;
    }
    m_particles.resize(kept);
    // Shifted also when no particle counted.
    m_particleBounds = bounds.Shifted(RoundHalfEven32(m_anchorLeft), RoundHalfEven32(m_anchorTop));
}

void TFunctionParticleSystem::AddParticles(std::int32_t count)
{
    if (!m_createFunction || !m_function)
        return;
    m_createFunction->SetNamedParamValue("total_index", static_cast<float>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        m_createFunction->SetNamedParamValue("index", static_cast<float>(i));
        TFunctionParticle particle = CreateParticle();
        // Computes the outputs at once, so that the particle can be tested, measured and drawn
        // before its first real step.
        UpdateParticle(particle, 0);
        m_particles.push_back(std::move(particle));
    }
}

void TFunctionParticleSystem::GenerateNewParticles(std::int32_t dt)
{
    if (!m_createFunction || !m_function)
        return;
    m_function->SetInParamValue(0, static_cast<float>(m_currentTime));
    // The time is set and the function prepared before "count" is read, so the rate belongs to the
    // present moment.
    m_createFunction->Prepare();
    const float rate = m_createFunction->GetNamedParamValue("count");
    // The rate is per second and dt in milliseconds; the fraction is carried on. A rate of 25 with
    // dt 100 adds 2.5: two particles now and 0.5 kept, so the next such step reaches 3.0 and emits
    // three.
    m_emissionRemainder += rate * static_cast<float>(dt) / 1000.0f;
    const std::int32_t n = TruncSaturate32(m_emissionRemainder);
    m_emissionRemainder -= static_cast<float>(n);
    AddParticles(n);
}

void TFunctionParticleSystem::Update(std::int32_t dt)
{
    TGroupWidget::Update(dt);
    const bool hadParticles = !m_particles.empty();
    if (m_function)
        m_function->SetInParamValue(0, static_cast<float>(m_currentTime));
    // The initial batch waits until the time is no longer negative and is then emitted once, as
    // the count is zeroed. It is added before the loop below and so ages by dt in this same
    // update, unlike particles emitted after the loop.
    if (m_initCreationCount > 0 && m_currentTime >= 0) {
        AddParticles(m_initCreationCount);
        m_initCreationCount = 0;
    }
    for (TFunctionParticle& particle : m_particles)
        UpdateParticle(particle, dt);
    if (m_deltaStep > 0) {
        StepClock(m_currentTime, m_stepRemainder, dt, m_deltaStep, [this] {
            if (m_currentTime < 0)
                return;
            if (m_function)
                m_function->SetInParamValue(0, static_cast<float>(m_currentTime));
            // The first step may reach back before time zero; at time 15 with a step of 40, only
            // 15 ms of emission count.
            GenerateNewParticles(std::min(m_currentTime, m_deltaStep));
        });
    } else {
        GenerateNewParticles(dt);
    }
    RemoveDeadParticlesAndComputeBounds();
    // Also set when the last particle has just gone, since the area it covered has changed too.
    m_geometryChanged = hadParticles || !m_particles.empty();
}

void TFunctionParticleSystem::AddBounds(TBoundsUnion& bounds, const TFunctionParticle& particle)
{
    // IsDead has bound the cells.
    const TBinding& b = m_binding;
    const TFloatMatrix& values = particle.Values;
    // The value is cut to a whole index, so 1.9 selects child 1. A particle whose index has no
    // child is kept alive but adds nothing to the bounds.
    const std::int32_t index = TruncSaturate32(b.Direct ? CellOf(particle, b.Image) : ReadCell(values, 0, po_Image));
    if (index < 0 || static_cast<std::size_t>(index) >= m_childSizes.size())
        return;
    const TPoint size = m_childSizes[static_cast<std::size_t>(index)];
    const float x = b.Direct ? CellOf(particle, b.X) : ReadCell(values, 0, po_X);
    const float y = b.Direct ? CellOf(particle, b.Y) : ReadCell(values, 0, po_Y);
    // The picture is centred on the position, with the half size rounded down: x 10 and width 5
    // give left 8 and right 13. The saturating forms keep extreme positions from overflowing.
    const std::int32_t left = SubSaturate32(RoundHalfEven32(x), size.X / 2);
    const std::int32_t top = SubSaturate32(RoundHalfEven32(y), size.Y / 2);
    bounds.Add(TRect{left, top, AddSaturate32(left, size.X), AddSaturate32(top, size.Y)});
}

void TFunctionParticleSystem::BeginDraw()
{
    if (!m_staticImages)
        InitParticleSurfaces();
}

void TFunctionParticleSystem::EndDraw()
{
    if (!m_staticImages)
        DoneParticleSurfaces();
}

// The pictures are fetched and released around the loop even when there is no surface, so the two
// calls stay paired.
void TFunctionParticleSystem::Draw(const std::shared_ptr<ISurface>& surface, std::int32_t x, std::int32_t y)
{
    BeginDraw();
    if (surface) {
        for (const TFunctionParticle& particle : m_particles)
            PutParticleToImage(surface, x, y, particle);
    }
    EndDraw();
}

void TFunctionParticleSystem::PutParticleToImage(const ISurfacePtr& surface, std::int32_t x, std::int32_t y,
                                                 const TFunctionParticle& particle)
{
    // Reads through the matrix and not the offsets, so drawing does not depend on a valid binding.
    const TFloatMatrix& values = particle.Values;
    const ISurfacePtr& image = GetParticleSurface(TruncSaturate32(ReadCell(values, 0, po_Image)));
    if (!image)
        return;
    const std::uint8_t alpha = FloatToByte(ReadCell(values, 0, po_Alpha));
    const std::int32_t left =
        AddSaturate32(SubSaturate32(x, image->GetWidth() / 2), RoundHalfEven32(ReadCell(values, 0, po_X)));
    const std::int32_t top =
        AddSaturate32(SubSaturate32(y, image->GetHeight() / 2), RoundHalfEven32(ReadCell(values, 0, po_Y)));
    BlitParticle(*surface, image, values, left, top, alpha, m_drawMode, m_blendingMode, GetTransparentLevel());
}

void TFunctionParticleSystem::ExecuteCommand(std::int32_t code, const std::shared_ptr<IParamCollection>& params)
{
    TGroupWidget::ExecuteCommand(code, params);
    if (code == WC_AddParticles) {
        TFunctionParticle particle = CreateParticleWithParams(params);
        // The parameters are inputs, so the outputs have to be computed from them before the
        // particle is stored. It enters the bounds with the next Update.
        UpdateParticle(particle, 0);
        m_particles.push_back(std::move(particle));
    } else if (code == WC_ClearParticles) {
        ClearParticles();
        AfterUpdate(true, true);
    }
}
