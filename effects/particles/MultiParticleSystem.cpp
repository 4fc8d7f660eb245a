/*
 * Runs a widget whose particles form a tree: a root particle holds the others, and these may hold
 * their own. A particle is a matrix of floats: "Create" fills column 1, "Update" reads column 1
 * and writes column 0, and drawing, bounds and the death test read column 0. The system's Update
 * ages the tree, emits, sweeps out the dead, then takes pictures and measures the bounds. Draw
 * paints and drops the pictures that are not static, so those need an Update before each Draw.
 * Init finds the functions that births depend on; Done destroys the particles before it shuts down
 * their types.
 */
#include "effects/particles/MultiParticleSystem.h"

#include <algorithm>
#include <cstdlib>

#include "effects/particles/ParticleSystem.h"
#include "engine/IEngine.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/core/Error.h"
#include "foundation/core/Rounding.h"
#include "foundation/objects/Attributes.h"
#include "foundation/objects/ObjectLoading.h"
#include "foundation/objects/Params.h"
#include "foundation/text/Strings.h"
#include "functions/ParamSpaces.h"
#include "widgets/core/WidgetRoutines.h"

using namespace EngineGeneralClasses;

// --- TParticleType ---------------------------------------------------------------------------

void TParticleType::CreateStructure()
{
    TPersistObject::CreateStructure();
    m_tagName = "particle_type";
    // Made here because DoLoad loads into this object and CreateParticle dereferences it without a
    // check, so it has to exist even when no parameter space is loaded.
    m_paramSpace = TAbstractObject::Create<TParamSpace>();
    m_blendingMode = bm_Normal;
}

const TAttributeList<TParticleType>& TParticleType::AttributeList()
{
    using W = TParticleType;
    // The parameter space, the function, the nested types and the local widgets are child
    // elements, loaded and saved after these.
    static const TAttributeList<W> list(nullptr, {
        TAttribute<W, bool>("static_images").Field(&W::m_staticImages).Default(true).Saved(ESaved::Always),
        TAttribute<W, bool>("use_local_images").Field(&W::m_useLocalImages).Saved(ESaved::Always),
        TAttribute<W, TDrawMode>("drawmode").Field(&W::m_drawMode).Names(DrawModeNames).Default(dm_FillColor)
            .Saved(ESaved::Always),
        TAttribute<W, TBlendingMode>("blendingmode").Field(&W::m_blendingMode).Names(BlendingModeNames)
            .Default(bm_Normal).Saved(ESaved::Always),
        // Load only.
        TAttribute<W, bool>("alignToAnchor").Field(&W::m_alignToAnchor),
        TAttribute<W, TParticleStyle>("particlestyle").Field(&W::m_particleStyle).Names(ParticleStyleNames)
            .Default(ps_Ordinary),
        // Taken modulo 256.
        TAttribute<W, std::int32_t>("transparentlevel").Default(255)
            .Loads([](W& w, std::int32_t v) { w.m_transparentLevel = static_cast<std::uint8_t>(v & 0xFF); })
            .SavesFrom([](W& w) { return std::int32_t{w.m_transparentLevel}; }).Saved(ESaved::Always),
    });
    return list;
}

// Replaces the function, the nested types and the local widgets even where the element lacks them,
// so a second load leaves none of the former ones behind. The parameter space is different:
// without its element the present one is kept and only initialised again.
void TParticleType::DoLoad(const IHierStoragePtr& storage)
{
    TPersistObject::DoLoad(storage);
    if (!storage)
        return;
    AttributeList().Load(*this, storage);
    // Pooled matrices were handed out for the parameter space as it was before this load, so they
    // must not be reused for the new one.
    m_pool.Clear();
    if (storage->GetElementCount("paramspace") > 0)
        LoadItemFromSubStorage(m_paramSpace, storage, "paramspace", 0);
    m_paramSpace->Init(nullptr);
    m_function.reset();
    if (storage->GetElementCount("function") > 0) {
        m_function = Supports<IFunction>(CreateByTypeAttrAndLoadItemFromSubStorage(storage, "function", 0));
        if (!m_function)
            Diagnostics::Warning("particle type '" + GetName() + "': \"function\" is not a function; its particles are not computed");
    }
    m_particleTypes.clear();
    // Records that the element is there, not that it has entries. An empty list is therefore
    // written back by DoSave, and CreateParticle copies the flag into each particle's HasSubList.
    m_hasParticleTypes = storage->GetElementCount("particle_types") > 0;
    if (m_hasParticleTypes) {
        IHierStoragePtr list = storage->GetElement("particle_types", 0);
        const int count = list ? list->GetElementCount("particle_type") : 0;
        for (int i = 0; i < count; ++i) {
            std::shared_ptr<TParticleType> type = TAbstractObject::Create<TParticleType>();
            // The load has to come before the lookup below, since the name that is compared comes
            // from the storage.
            type->Load(list->GetElement("particle_type", i));
            // Keyed by name without regard to case: a second type of one name is loaded but not added.
            if (FindParticleType(type->GetName()))
                Diagnostics::Warning("particle type '" + GetName() + "': a nested type named '" + type->GetName() +
                                     "' is there already; the later one is skipped");
            else
                m_particleTypes.push_back(type);
        }
    }
    m_localWidgets.reset();
    if (storage->GetElementCount("widgets") > 0) {
        m_localWidgets = TAbstractObject::Create<TWidgetCollection>();
        LoadItemFromSubStorage(m_localWidgets, storage, "widgets", 0);
        // These widgets only serve as picture sources for InitParticleSurfaces; their position in
        // the collection is the picture index that a particle names.
        m_localWidgets->SetPropertyForAllWidgets("visible", TVariant(false));
    }
}

void TParticleType::DoSave(const IHierStoragePtr& storage)
{
    TPersistObject::DoSave(storage);
    if (!storage)
        return;
    AttributeList().Save(*this, storage);
    SaveItemToSubStorage(m_paramSpace, storage, "paramspace");
    if (m_function)
        SaveItemToSubStorage(m_function, storage, "function");
    if (m_hasParticleTypes) {
        IHierStoragePtr list = storage->CreateElement("particle_types");
        for (const auto& type : m_particleTypes) {
            if (auto persist = Supports<IPersistObject>(type))
                persist->Save(list->CreateElement("particle_type"));
        }
    }
    if (m_localWidgets)
        SaveItemToSubStorage(m_localWidgets, storage, "widgets");
}

// Searches the direct children only, not their nested types. The pointer returned stays owned by
// m_particleTypes, so it must not be kept across a load, which empties that list.
IParticleType* TParticleType::FindParticleType(const std::string& name) const
{
    for (const auto& type : m_particleTypes) {
        if (SameText(type->GetName(), name))
            return type.get();
    }
    return nullptr;
}

// Binds the type to its owner and works from the top down: system, widgets, function, pictures,
// then nested types. It can be called again, since whatever it looks up is reset first.
void TParticleType::Init(const IParticleTypeOwnerPtr& owner)
{
    // The owner and the system are held as plain pointers that keep nothing alive; Done sets both
    // to null, and both objects must live until then.
    m_owner = owner.get();
    IParticleSystemPtr system = owner ? owner->GetParticleSystem() : nullptr;
    m_system = system.get();
    if (m_localWidgets && system)
        m_localWidgets->Init(system->GetWidgetOwner());
    m_createFunction.reset();
    m_updateFunction.reset();
    if (m_function) {
        m_function->Init(owner ? owner->GetFunctionOwner() : nullptr);
        m_function->Prepare();
        // The two parts are looked up by name and may each be missing. Without "Create" the type
        // emits nothing by rate and new matrices are not filled; without "Update" particles only
        // age.
        if (IFunctionCollectionPtr subs = m_function->GetSubFunctions()) {
            m_createFunction = subs->GetItemsK("Create");
            m_updateFunction = subs->GetItemsK("Update");
        }
    }
    // The parent's cells that "Create" reads, found once so emission allocates nothing.
    m_parentCells.clear();
    // An owner that is not itself a particle type gives no parent space. The cell list then stays
    // empty and CreateSubParticles copies no inputs.
    const IParticleTypePtr parent = Supports<IParticleType>(owner);
    const IParamSpacePtr parentSpace = parent ? parent->GetParamSpace() : nullptr;
    if (m_createFunction && parentSpace) {
        IParamDefCollectionPtr defs = parentSpace->GetParamDefs();
        for (std::int32_t i = 0; i < m_createFunction->GetInParamCount(); ++i) {
            // Input i of "Create" is matched through the name found at column 1, row i, and that
            // name is sought among the parent's parameters. If the parent defines it at column 0,
            // row 2, the entry is {0, 2}; with no match {-1, -1} holds the place, so that list
            // index and input index stay equal.
            const std::string name = m_createFunction->GetOutParamNameByColAndRow(1, i);
            IParamDefPtr def = name.empty() ? nullptr : defs->GetItemsK(name);
            m_parentCells.push_back(def ? TPoint{def->GetCol(), def->GetRow()} : TPoint{-1, -1});
        }
    }
    m_localSurfaces.clear();
    m_surfacesTaken = false;
    // Needs the system pointer and the initialised widgets from above, because aligned pictures
    // are created by the engine reached through the system.
    if (m_useLocalImages && m_staticImages)
        InitParticleSurfaces();
    // Nested types come last: their own Init asks this type for its system and its parameter
    // space, so both must be in place by now.
    const IParticleTypeOwnerPtr self = SelfAs<IParticleTypeOwner>(this);
    for (const auto& type : m_particleTypes)
        type->Init(self);
}

IParticleSystemPtr TParticleType::GetParticleSystem()
{
    return m_system ? SelfAs<IParticleSystem>(m_system) : nullptr;
}

IFunctionOwnerPtr TParticleType::GetFunctionOwner()
{
    return Supports<IFunctionOwner>(m_function);
}

// Undoes Init in reverse: nested types first, then pictures, widgets and function. The function
// gives up its picture before its own Done, and the system pointer is cleared last.
void TParticleType::Done()
{
    for (const auto& type : m_particleTypes)
        type->Done();
    DoneParticleSurfaces();
    if (m_localWidgets)
        m_localWidgets->Done();
    if (m_function) {
        SetMonteCarloPicture(m_function, nullptr);
        m_function->Done();
    }
    m_createFunction.reset();
    m_updateFunction.reset();
    m_owner = nullptr;
    m_system = nullptr;
}

// Static pictures are otherwise taken once, so they are taken anew here. Those that are not static
// need nothing, as BeginDraw fetches them each time.
void TParticleType::Refresh()
{
    if (m_useLocalImages && m_staticImages)
        InitParticleSurfaces();
    for (const auto& type : m_particleTypes)
        type->Refresh();
}

// Moves between the two lifetimes of local pictures. Turning the flag on takes them at once and
// keeps them; turning it off drops them, and from then on BeginDraw takes them and EndDraw lets
// them go.
void TParticleType::SetStaticImages(bool value)
{
    if (value == m_staticImages)
        return;
    if (m_staticImages)
        DoneParticleSurfaces();
    m_staticImages = value;
    if (m_staticImages && m_useLocalImages)
        InitParticleSurfaces();
}

void TParticleType::Update(std::int32_t dt)
{
    // The system's clock goes into input 0 of the whole function. The system calls this before
    // UpdateParticle, so the particles of a step are computed with the time already set.
    if (m_function && m_system)
        m_function->SetInParamValue(0, static_cast<float>(VarToFloat(m_system->GetPropertyValue("currenttime"))));
    for (const auto& type : m_particleTypes)
        type->Update(dt);
    if (m_localWidgets)
        m_localWidgets->UpdateWidgets(dt);
}

// Builds one picture per local widget, in the order of the collection. The old list is dropped
// first, so repeated calls, such as two updates with no draw between them, do not pile up entries.
void TParticleType::InitParticleSurfaces()
{
    DoneParticleSurfaces();
    if (!m_localWidgets || !m_useLocalImages)
        return;
    for (int i = 0; i < m_localWidgets->GetCount(); ++i) {
        IWidgetPtr widget = m_localWidgets->GetItemsI(i);
        ISurfacePtr picture;
        if (widget && m_alignToAnchor) {
            // The widget's anchor point falls on the picture's centre, so on the particle's position.
            const std::int32_t dx =
                SubSaturate32(RoundHalfEven32(widget->GetAnchorLeft()), TruncSaturate32(widget->GetLeft()));
            const std::int32_t dy =
                SubSaturate32(RoundHalfEven32(widget->GetAnchorTop()), TruncSaturate32(widget->GetTop()));
            // A widget at left 100 with its anchor at 116 gives dx 16 and a picture 32 wide, whose
            // centre is 16. Anything of the widget beyond 132 falls outside that picture. The
            // doubling is done in 64 bits and then saturated, since twice a large offset would
            // overflow 32 bits.
            const std::int32_t width = Saturate32(2 * std::int64_t{dx}), height = Saturate32(2 * std::int64_t{dy});
            const IWidgetOwnerPtr systemOwner = m_system ? m_system->GetWidgetOwner() : nullptr;
            const std::shared_ptr<IEngine> engine = systemOwner ? systemOwner->GetEngine() : nullptr;
            // An anchor on or before the widget's left or top edge gives no positive size, so the
            // picture stays null and the particle is not drawn.
            if (engine && dx > 0 && dy > 0 &&
                WidgetRoutines::SurfaceSizeAllowed(*widget, width, height, m_refusedPictureSize)) {
                picture = engine->CreateSurface();
                if (picture) {
                    picture->SetAlphaChannel(true);
                    picture->SetSize(width, height);
                    widget->Draw(picture, dx, dy);
                }
            }
        } else if (widget) {
            picture = widget->GetImage();
        }
        // A null picture is pushed too. Skipping it would shift the later entries, and particles
        // would show the picture of the wrong widget.
        m_localSurfaces.push_back(picture);
    }
    m_surfacesTaken = true;
}

void TParticleType::DoneParticleSurfaces()
{
    m_localSurfaces.clear();
    m_surfacesTaken = false;
}

// Called from the system's Update rather than from its Draw, because GetParticleBoundRect needs
// the sizes of the pictures. They then stay until EndDraw.
void TParticleType::BeginDraw()
{
    if (m_useLocalImages && !m_staticImages)
        InitParticleSurfaces();
    // Nested types take their pictures around the draw too; otherwise they would never draw.
    for (const auto& type : m_particleTypes)
        type->BeginDraw();
}

void TParticleType::EndDraw()
{
    if (m_useLocalImages && !m_staticImages)
        DoneParticleSurfaces();
    for (const auto& type : m_particleTypes)
        type->EndDraw();
}

std::int32_t TParticleType::GetParticleFrame(const TMultiParticle* particle) const
{
    // The matrix must reach the picture row. Otherwise -1 is returned, an index that
    // GetParticleSurface answers with the empty picture.
    if (!particle || MatrixRows(particle->Values, 0) < 4)
        return -1;
    return RoundHalfEven32(ReadCell(particle->Values, 0, po_Image));
}

// Returns a reference, which is why a missing picture is answered with a static null pointer
// rather than a temporary. The reference must not outlive the next rebuild of the picture list. An
// index that is negative or past the end counts as no picture.
const ISurfacePtr& TParticleType::GetParticleSurface(std::int32_t index) const
{
    static const ISurfacePtr none;
    const std::vector<ISurfacePtr>* surfaces = nullptr;
    if (m_useLocalImages)
        surfaces = &m_localSurfaces;
    else if (m_system)
        surfaces = &m_system->GetParticleSurfaces();
    if (!surfaces || index < 0 || static_cast<std::size_t>(index) >= surfaces->size())
        return none;
    return (*surfaces)[static_cast<std::size_t>(index)];
}

// Reuses a record left by DestroyParticle if there is one, and takes its matrix from the pool. The
// inputs of "Create" are not set here: callers write them beforehand, and the values standing in
// the function at this moment are what the particle is born with.
TMultiParticlePtr TParticleType::CreateParticle()
{
    TMultiParticlePtr particle;
    if (m_spareParticles.empty()) {
        particle = std::make_unique<TMultiParticle>();
    } else {
        particle = std::move(m_spareParticles.back());
        m_spareParticles.pop_back();
    }
    particle->Values = m_pool.Take(*m_paramSpace);
    // The back pointer lets a parent treat its sub-particles by their own type, both in updating
    // and drawing and in returning them to the stock they came from.
    particle->Type = this;
    particle->HasSubList = m_hasParticleTypes;
    if (m_createFunction) {
        m_createFunction->Compute();
        // The outputs of "Create" go to column 1, the column whose cells UpdateParticle feeds to
        // "Update" as inputs.
        CopyOutputs(*m_createFunction, particle->Values, 1);
    }
    return particle;
}

TMultiParticlePtr TParticleType::CreateParticleWithParams(const std::shared_ptr<IParamCollection>& params)
{
    if (m_createFunction && params) {
        for (int i = 0; i < params->GetCount(); ++i) {
            IParamPtr param = params->GetItems(TVariant(i));
            // These two entries steer CreateSubParticleWithParams and are not inputs of "Create".
            // The others are set by name and converted to float.
            if (!param || param->GetName() == "particle_type" || param->GetName() == "particles_count")
                continue;
            m_createFunction->SetNamedParamValue(param->GetName(), static_cast<float>(VarToFloat(param->GetValue())));
        }
    }
    return CreateParticle();
}

// Takes the particle apart from the leaves up. Sub-particles go back to their own types, whose
// pools and spare lists may differ from this one's, and only then does this record join its own
// stock.
void TParticleType::DestroyParticle(TMultiParticlePtr particle)
{
    if (!particle)
        return;
    while (!particle->SubParticles.empty()) {
        TMultiParticlePtr sub = std::move(particle->SubParticles.back());
        particle->SubParticles.pop_back();
        if (sub && sub->Type)
            sub->Type->DestroyParticle(std::move(sub));
    }
    m_pool.Give(std::move(particle->Values));
    // A container that was moved from may hold anything, so it is cleared to leave the spare
    // record definitely empty.
    particle->Values.clear();
    // The record and its emptied sub-list wait for the next birth of this type.
    m_spareParticles.push_back(std::move(particle));
}

bool TParticleType::IsDeadParticle(const TMultiParticle* particle)
{
    if (!particle || MatrixRows(particle->Values, 0) < 2)
        return true;
    // A particle marked dead stays as long as it has sub-particles, so they can finish their lives
    // before the parent is removed. Only a missing particle or a matrix with fewer than two rows
    // counts as dead at once.
    if (ReadCell(particle->Values, 0, po_Dead) > 0)
        return particle->SubParticles.empty();
    return false;
}

// Advances one particle and its whole subtree. The order is fixed: own values first, then the
// existing sub-particles, then new births, then the sweep. It must be called on the particle's own
// type, because it uses this type's "Update" and nested types.
void TParticleType::UpdateParticle(TMultiParticle* particle, std::int32_t dt)
{
    if (!particle)
        return;
    TFloatMatrix& values = particle->Values;
    if (values.size() >= 2) {
        // Row 0 of column 1 is the age in milliseconds. It is raised before "Update" runs, which
        // receives it as input 0, so the function sees the age at the end of the step.
        if (float* age = MatrixCell(values, 1, 0))
            *age += static_cast<float>(dt);
        if (m_updateFunction) {
            IFunction& update = *m_updateFunction;
            // The smaller of the two counts is used, so neither a short column nor a function with
            // few inputs is overrun.
            const std::int32_t inputs = std::min(MatrixRows(values, 1), update.GetInParamCount());
            for (std::int32_t i = 0; i < inputs; ++i)
                update.SetInParamValue(i, ReadCell(values, 1, i));
            update.Prepare();
            update.Compute();
            CopyOutputs(update, values, 0);
        }
    }
    // Runs before the births below. Newborns have already had their own update with a step of 0
    // and would otherwise be aged by a full step in which they did not yet exist.
    for (const TMultiParticlePtr& sub : particle->SubParticles) {
        if (sub && sub->Type)
            sub->Type->UpdateParticle(sub.get(), dt);
    }
    // A particle that wants to die emits no more.
    if (values.empty() || MatrixRows(values, 0) <= 1 || ReadCell(values, 0, po_Dead) == 0) {
        if (particle->HasSubList) {
            for (const auto& type : m_particleTypes)
                type->CreateSubParticles(particle, dt);
        }
    }
    auto& subs = particle->SubParticles;
    // Walks from the back, so erasing an entry moves only those already examined and none is
    // skipped.
    for (std::size_t i = subs.size(); i-- > 0;) {
        TMultiParticle* sub = subs[i].get();
        if (sub && sub->Type && sub->Type->IsDeadParticle(sub)) {
            TMultiParticlePtr gone = std::move(subs[i]);
            subs.erase(subs.begin() + static_cast<std::ptrdiff_t>(i));
            gone->Type->DestroyParticle(std::move(gone));
        }
    }
}

// Emits sub-particles of this type into the given parent at the rate that "count" states per
// second. Fractions are carried over in m_emissionRemainder, which belongs to the type, so several
// parents add to the same remainder.
void TParticleType::CreateSubParticles(TMultiParticle* parent, std::int32_t dt)
{
    if (!parent || !parent->HasSubList || !m_createFunction)
        return;
    const std::int32_t inputs = std::min<std::int32_t>(m_createFunction->GetInParamCount(),
                                                       static_cast<std::int32_t>(m_parentCells.size()));
    for (std::int32_t i = 0; i < inputs; ++i) {
        const TPoint cell = m_parentCells[static_cast<std::size_t>(i)];
        // An input without a matching parent cell is left alone and keeps the value it already has
        // in the function.
        if (cell.X >= 0)
            m_createFunction->SetInParamValue(i, ReadCell(parent->Values, cell.X, cell.Y));
    }
    m_createFunction->Prepare();
    const float rate = m_createFunction->GetNamedParamValue("count");
    // With a rate of 25 and steps of 50 ms each step adds 1.25. Four steps emit 1, 1, 1 and 2
    // particles, five in 200 ms as the rate demands; without the remainder only four would appear.
    m_emissionRemainder += rate * static_cast<float>(dt) / 1000.0f;
    const std::int32_t n = TruncSaturate32(m_emissionRemainder);
    m_emissionRemainder -= static_cast<float>(n);
    // Tells "Create" the size of this batch, while "index" below runs from 0 to one less, so the
    // function can spread particles born in the same step.
    m_createFunction->SetNamedParamValue("total_index", static_cast<float>(n));
    for (std::int32_t i = 0; i < n; ++i) {
        m_createFunction->SetNamedParamValue("index", static_cast<float>(i));
        TMultiParticlePtr particle = CreateParticle();
        // A step of 0 adds no age but runs "Update", which fills column 0. The sweep in the
        // parent's UpdateParticle and the next draw read that column in the same pass, so it must
        // be valid before the particle joins the list.
        UpdateParticle(particle.get(), 0);
        parent->SubParticles.push_back(std::move(particle));
    }
}

// Adds particles on request, apart from the emission rate and without touching its remainder. A
// name that finds no nested type falls back to the first one, and a count of zero or less adds
// nothing.
void TParticleType::CreateSubParticleWithParams(TMultiParticle* parent, const std::shared_ptr<IParamCollection>& params)
{
    if (!parent || !parent->HasSubList || m_particleTypes.empty())
        return;
    const std::string name = params ? VarToStr(params->GetParamValue("particle_type", TVariant(std::string()))) : "";
    IParticleType* type = FindParticleType(name);
    if (!type)
        type = m_particleTypes.front().get();
    const std::int32_t count = params ? params->GetParamValue("particles_count", TVariant(1)).AsInteger() : 1;
    for (std::int32_t k = 0; k < count; ++k) {
        // The parameters are written into "Create" only for the first particle. The others are
        // computed from the inputs that the function still holds.
        TMultiParticlePtr particle = k == 0 ? type->CreateParticleWithParams(params) : type->CreateParticle();
        type->UpdateParticle(particle.get(), 0);
        parent->SubParticles.push_back(std::move(particle));
    }
}

// Counts descendants at every depth but not the particle itself: three sub-particles with two each
// give 3 + 6 = 9.
std::int32_t TParticleType::GetSubParticlesCount(const TMultiParticle* particle)
{
    if (!particle)
        return 0;
    std::int32_t count = static_cast<std::int32_t>(particle->SubParticles.size());
    for (const TMultiParticlePtr& sub : particle->SubParticles) {
        if (sub && sub->Type)
            count += sub->Type->GetSubParticlesCount(sub.get());
    }
    return count;
}

// Paints the particle with its centre at its own position relative to x and y, then its
// sub-particles. At x 200, with a picture 32 wide and a horizontal position of 10.4, the left edge
// is 200 - 16 + 10 = 194.
void TParticleType::DrawParticle(const ISurfacePtr& surface, std::int32_t x, std::int32_t y,
                                 const TMultiParticle* particle)
{
    if (!particle)
        return;
    const TFloatMatrix& values = particle->Values;
    const ISurfacePtr& image = values.empty() ? GetParticleSurface(-1) : GetParticleSurface(GetParticleFrame(particle));
    if (image && surface) {
        const std::uint8_t alpha = FloatToByte(ReadCell(values, 0, po_Alpha));
        const std::int32_t left =
            AddSaturate32(SubSaturate32(x, image->GetWidth() / 2), RoundHalfEven32(ReadCell(values, 0, po_X)));
        const std::int32_t top =
            AddSaturate32(SubSaturate32(y, image->GetHeight() / 2), RoundHalfEven32(ReadCell(values, 0, po_Y)));
        if (m_particleStyle == ps_Afterglow) {
            const std::int64_t dx = RoundHalfEven32(ReadCell(values, 0, po_TrailX));
            const std::int64_t dy = RoundHalfEven32(ReadCell(values, 0, po_TrailY));
            const double length = std::max(std::abs(ReadCell(values, 0, po_TrailX)),
                                           std::abs(ReadCell(values, 0, po_TrailY)));
            // The longer axis sets the number of steps: a trail of 30 by -40 at density 0.5 gives
            // n = 20. Copy k = 10 then lies 15 right and 20 up, and alpha 200 has dropped to 100;
            // the last copy has alpha 0. The loop's test of n also keeps the divisions from
            // dividing by zero.
            const std::int64_t n = RoundHalfEven(ReadCell(values, 0, po_TrailDensity) * length);
            // Each later copy, fainter and farther, is painted over the nearer ones.
            for (std::int64_t k = 0; n > 0 && k <= n; ++k) {
                const auto ox = static_cast<std::int32_t>((k * dx) / n);
                const auto oy = static_cast<std::int32_t>((k * dy) / n);
                BlitParticle(*surface, image, values, left + ox, top + oy, static_cast<std::uint8_t>((alpha * (n - k)) / n),
                             m_drawMode, m_blendingMode, m_transparentLevel);
            }
        } else {
            BlitParticle(*surface, image, values, left, top, alpha, m_drawMode, m_blendingMode, m_transparentLevel);
        }
    }
    // Sub-particles get the same x and y, so their positions count from the system's origin and
    // not from the parent. Drawn later, they lie over it.
    for (const TMultiParticlePtr& sub : particle->SubParticles) {
        if (sub && sub->Type)
            sub->Type->DrawParticle(surface, x, y, sub.get());
    }
}

// Gives the rectangle of the particle and its subtree relative to the system's origin; the caller
// adds the anchor. It uses the same centring and rounding as DrawParticle, and the two must change
// together or parts of a particle would fall outside its bounds.
void TParticleType::GetParticleBoundRect(const TMultiParticle* particle, TRect& rect)
{
    rect = TRect{0, 0, 0, 0};
    if (!particle)
        return;
    const TFloatMatrix& values = particle->Values;
    const ISurfacePtr& image = values.empty() ? GetParticleSurface(-1) : GetParticleSurface(GetParticleFrame(particle));
    const bool hasImage = image != nullptr;
    if (hasImage) {
        const std::int32_t w = image->GetWidth();
        const std::int32_t h = image->GetHeight();
        const std::int32_t left = SubSaturate32(RoundHalfEven32(ReadCell(values, 0, po_X)), w / 2);
        const std::int32_t top = SubSaturate32(RoundHalfEven32(ReadCell(values, 0, po_Y)), h / 2);
        rect = TRect{left, top, AddSaturate32(left, w), AddSaturate32(top, h)};
        // The trail widens the rectangle only on the side it points to: a horizontal trail of 30
        // moves Right by 30, one of -30 moves Left by -30.
        if (m_particleStyle == ps_Afterglow) {
            const float tx = ReadCell(values, 0, po_TrailX);
            const float ty = ReadCell(values, 0, po_TrailY);
            (tx > 0 ? rect.Right : rect.Left) += RoundHalfEven32(tx);
            (ty > 0 ? rect.Bottom : rect.Top) += RoundHalfEven32(ty);
        }
    }
    // Without a picture the rectangle is still the zero one from above. The first sub-particle
    // then replaces it, so that the origin is not drawn into the union by mistake.
    bool first = !hasImage;
    for (const TMultiParticlePtr& sub : particle->SubParticles) {
        if (!sub || !sub->Type)
            continue;
        TRect r;
        sub->Type->GetParticleBoundRect(sub.get(), r);
        if (first) {
            rect = r;
            first = false;
        } else {
            rect = TRect{std::min(rect.Left, r.Left), std::min(rect.Top, r.Top), std::max(rect.Right, r.Right),
                         std::max(rect.Bottom, r.Bottom)};
        }
    }
}

// --- TMultiParticleSystem ------------------------------------------------------------------------

TMultiParticleSystem::~TMultiParticleSystem()
{
    // The root goes back through its type while that type still exists, because destroying the
    // tree uses each particle's Type pointer.
    if (m_rootParticle && m_rootType)
        m_rootType->DestroyParticle(std::move(m_rootParticle));
    if (m_rootType && m_rootType->GetParticleFunction())
        SetMonteCarloPicture(m_rootType->GetParticleFunction(), nullptr);
}

void TMultiParticleSystem::CreateStructure()
{
    TVisualWidget::CreateStructure();
    m_rootType = TAbstractObject::Create<TParticleType>();
}

const TWidgetAttributes& TMultiParticleSystem::AttributeList()
{
    using W = TMultiParticleSystem;
    using I = std::int32_t;
    // The root particle type is stored in the same element, after these.
    static const TWidgetAttributes list(&TVisualWidget::AttributeList(), {
        TAttribute<W, I>("width").Field(&W::m_width).Saved(ESaved::Always),
        TAttribute<W, I>("height").Field(&W::m_height).Saved(ESaved::Always),
        TAttribute<W, I>("delta_step").Field(&W::m_deltaStep).Saved(ESaved::Always)
            .Property(&W::GetDeltaStep, &W::SetDeltaStep),
        TPropertyEntry<W>{"count",
                          [](W& w) {
                              // The root particle only carries the others, so it is not part of
                              // the number; before Init and after Done there is no root and the
                              // count is 0.
                              return TVariant(w.GetRootParticle() ? w.GetRootType()->GetSubParticlesCount(w.GetRootParticle())
                                                                  : 0);
                          }},
        TPropertyEntry<W>{"static_images", nullptr,
                          [](W& w, const TVariant& v) { w.GetRootType()->SetStaticImages(v.AsBoolean()); }},
        // The particles' picture, only while the root type has a function.
        TPropertyEntry<W>{"surface", nullptr,
                          [](W& w, const TVariant& v) {
                              if (w.m_rootType->GetParticleFunction())
                                  w.SetSurface(VarSupports<ISurface>(v));
                          }},
    });
    return list;
}

void TMultiParticleSystem::DoLoad(const IHierStoragePtr& storage)
{
    TVisualWidget::DoLoad(storage);
    // Also without an element: the attributes are then their defaults.
    AttributeList().Load(*this, storage);
    const std::int32_t left = RoundHalfEven32(m_anchorLeft);
    const std::int32_t top = RoundHalfEven32(m_anchorTop);
    // Holds until the first Update, which replaces it with the extent of the living particles. Up
    // to then the loaded width and height, set off from the anchor, stand in.
    m_particleBounds = TRect{left, top, AddSaturate32(left, m_width), AddSaturate32(top, m_height)};
    if (storage)
        LoadItemFromStorage(m_rootType, storage);
    m_rootType->SetUseLocalWidgets(true);
}

void TMultiParticleSystem::DoSave(const IHierStoragePtr& storage)
{
    TVisualWidget::DoSave(storage);
    if (!storage)
        return;
    AttributeList().Save(*this, storage);
    SaveItemToStorage(m_rootType, storage);
}

void TMultiParticleSystem::SetPropertyValue(const std::string& name, const TVariant& value)
{
    TVisualWidget::SetPropertyValue(name, value);
    // Every other property is offered to the function as well, so its inputs can be set through
    // the widget. "surface" is left out because its own entry already hands the picture over
    // through SetSurface.
    if (name != "surface")
        PassToFunction(m_rootType->GetParticleFunction(), name, value);
}

void TMultiParticleSystem::SetSurface(const ISurfacePtr& surface)
{
    m_surface = surface;
    SetMonteCarloPicture(m_rootType->GetParticleFunction(), m_surface);
}

void TMultiParticleSystem::Init(const IWidgetOwnerPtr& owner)
{
    TVisualWidget::Init(owner);
    // Comes before the root particle is made, since CreateParticle uses the "Create" function that
    // this call finds. A root left from an earlier Init is returned and replaced, along with its
    // particles.
    m_rootType->Init(SelfAs<IParticleTypeOwner>(this));
    if (m_rootParticle)
        m_rootType->DestroyParticle(std::move(m_rootParticle));
    m_rootParticle = m_rootType->CreateParticle();
}

void TMultiParticleSystem::Done()
{
    // The particles go first, while their types are still bound, and only then are the types shut
    // down.
    if (m_rootParticle)
        m_rootType->DestroyParticle(std::move(m_rootParticle));
    m_rootType->Done();
    TVisualWidget::Done();
}

void TMultiParticleSystem::Refresh()
{
    TVisualWidget::Refresh();
    m_rootType->Refresh();
}

IWidgetCollectionPtr TMultiParticleSystem::GetWidgets()
{
    if (const auto& widgets = m_rootType->GetLocalWidgets())
        return widgets;
    return TVisualWidget::GetWidgets();
}

void TMultiParticleSystem::Update(std::int32_t dt)
{
    TVisualWidget::Update(dt);
    m_particleBounds = TRect{0, 0, 0, 0};
    // Taken before the step so that the step in which the last particle vanishes still counts as a
    // change; otherwise its last image could stay on the screen.
    const std::size_t before = m_rootParticle ? m_rootParticle->SubParticles.size() : 0;
    if (m_deltaStep > 0) {
        // The whole tree advances only in whole steps.
        StepClock(m_currentTime, m_stepRemainder, dt, m_deltaStep, [this] {
            // While the clock is still below one full step the tree is left as it is.
            if (m_currentTime < m_deltaStep)
                return;
            m_rootType->Update(m_deltaStep);
            m_rootType->UpdateParticle(m_rootParticle.get(), m_deltaStep);
        });
    } else {
        m_rootType->Update(dt);
        m_rootType->UpdateParticle(m_rootParticle.get(), dt);
    }
    // The pictures must be there before the bounds are measured, because a particle without a
    // picture adds no area of its own.
    m_rootType->BeginDraw();
    m_rootType->GetParticleBoundRect(m_rootParticle.get(), m_particleBounds);
    const std::size_t after = m_rootParticle ? m_rootParticle->SubParticles.size() : 0;
    m_geometryChanged = before > 0 || after > 0;
    const std::int32_t dx = RoundHalfEven32(m_anchorLeft);
    const std::int32_t dy = RoundHalfEven32(m_anchorTop);
    // Moves the rectangle from the system's origin to the anchor: an extent of -16 to 16 at anchor
    // 300 becomes 284 to 316. Saturating sums keep far-off particles from wrapping round.
    m_particleBounds = TRect{AddSaturate32(m_particleBounds.Left, dx), AddSaturate32(m_particleBounds.Top, dy),
                             AddSaturate32(m_particleBounds.Right, dx), AddSaturate32(m_particleBounds.Bottom, dy)};
}

void TMultiParticleSystem::Draw(const std::shared_ptr<ISurface>& surface, std::int32_t x, std::int32_t y)
{
    // The pictures that are not static were taken by the update and are let go here.
    m_rootType->DrawParticle(surface, x, y, m_rootParticle.get());
    m_rootType->EndDraw();
}

void TMultiParticleSystem::ExecuteCommand(std::int32_t code, const std::shared_ptr<IParamCollection>& params)
{
    TVisualWidget::ExecuteCommand(code, params);
    if (code == WC_AddParticles) {
        m_rootType->CreateSubParticleWithParams(m_rootParticle.get(), params);
    } else if (code == WC_ClearParticles) {
        if (m_rootParticle)
            m_rootType->DestroyParticle(std::move(m_rootParticle));
        // A fresh root is needed at once, since both emission and WC_AddParticles put their
        // particles into it. The emission remainder of the types is not reset.
        m_rootParticle = m_rootType->CreateParticle();
        AfterUpdate(true, true);
    }
}
