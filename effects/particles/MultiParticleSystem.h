// Particle types and the multi-type particle system ("multi_particle_system"). A tree of types,
// each with its parameter space, its "Create" and "Update" functions, its own pictures or the
// root's, copy or fill drawing, blending, transparency and a plain or "afterglow" look, and a
// matching tree of particles under one root particle: nested types emit under every particle of
// their parent type and read the parent's cells by out-name; a particle that wants to die lives
// on until its last descendant has gone.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "effects/particles/FunctionParticleSystem.h"
#include "widgets/core/VisualWidget.h"
#include "widgets/core/WidgetCollection.h"

class IParamCollection;
class IParticleType;
class IParticleTypeOwner;
class IParticleSystem;
using IParticleTypePtr = std::shared_ptr<IParticleType>;
using IParticleTypeOwnerPtr = std::shared_ptr<IParticleTypeOwner>;
using IParticleSystemPtr = std::shared_ptr<IParticleSystem>;

enum TParticleStyle : std::uint8_t { ps_Ordinary = 0, ps_Afterglow = 1 };
inline constexpr const char* ParticleStyleNames = "/ordinary/afterglow";

// Output rows of column 0 beyond those of TParticleOutput.
enum TTrailOutput : std::int32_t { po_TrailX = 8, po_TrailY = 9, po_TrailDensity = 10 };

struct TMultiParticle {
    TFloatMatrix Values;
    IParticleType* Type = nullptr;  // never owns: the type tree outlives its particles
    bool HasSubList = false;        // the type has nested types
    std::vector<std::unique_ptr<TMultiParticle>> SubParticles;
};
using TMultiParticlePtr = std::unique_ptr<TMultiParticle>;

// One kind of particle: its values, functions, pictures and drawing, and the nested types that
// emit under its particles. Every operation on a particle goes through the particle's own type.
class IParticleType : public virtual INamedObject {
public:
    // Binds the type to its owner (the system for the root type, the parent type for a nested one).
    virtual void Init(const IParticleTypeOwnerPtr& owner) = 0;
    virtual void Done() = 0;
    virtual void Refresh() = 0;
    // Once per system step, before the particles.
    virtual void Update(std::int32_t dt) = 0;
    virtual IParamSpacePtr GetParamSpace() = 0;
    virtual bool GetUseLocalWidgets() = 0;
    virtual void SetUseLocalWidgets(bool value) = 0;
    virtual bool GetStaticImages() = 0;
    virtual void SetStaticImages(bool value) = 0;
    // The type's own pictures by the position of their widget (empty where a widget gives none).
    virtual const std::vector<ISurfacePtr>& GetLocalParticleSurfaces() = 0;
    virtual IWidgetCollectionPtr GetLocalWidgets() = 0;
    virtual IFunctionPtr GetParticleFunction() = 0;
    // The particle and its descendants, in the system's own coordinates.
    virtual void GetParticleBoundRect(const TMultiParticle* particle, TRect& rect) = 0;
    virtual TMultiParticlePtr CreateParticle() = 0;
    // Every parameter but "particle_type" and "particles_count" becomes a named value of "Create"
    // (and stays set); a value that does not convert reaches the caller and creates nothing.
    virtual TMultiParticlePtr CreateParticleWithParams(const std::shared_ptr<IParamCollection>& params) = 0;
    virtual void DestroyParticle(TMultiParticlePtr particle) = 0;
    virtual bool IsDeadParticle(const TMultiParticle* particle) = 0;
    // Advances the particle and its descendants; emits and removes sub-particles.
    virtual void UpdateParticle(TMultiParticle* particle, std::int32_t dt) = 0;
    // Take and release pictures that are not static, for this type and every nested one.
    virtual void BeginDraw() = 0;
    virtual void EndDraw() = 0;
    // The particle, then its descendants over it.
    virtual void DrawParticle(const ISurfacePtr& surface, std::int32_t x, std::int32_t y,
                              const TMultiParticle* particle) = 0;
    // Sub-particles of the nested type named by "particle_type" (else the first), "particles_count" of them.
    virtual void CreateSubParticleWithParams(TMultiParticle* parent, const std::shared_ptr<IParamCollection>& params) = 0;
    // This type's emission under a particle of its parent type.
    virtual void CreateSubParticles(TMultiParticle* parent, std::int32_t dt) = 0;
    // All descendants.
    virtual std::int32_t GetSubParticlesCount(const TMultiParticle* particle) = 0;
};

// What a particle type is bound to: the system and the function its function links to.
class IParticleTypeOwner : public virtual IInterface {
public:
    virtual IParticleSystemPtr GetParticleSystem() = 0;
    // Nothing for the root type's owner.
    virtual IFunctionOwnerPtr GetFunctionOwner() = 0;
};

class IParticleSystem : public virtual IWidget {
public:
    // The system's own owner, which the types' picture widgets belong to.
    virtual IWidgetOwnerPtr GetWidgetOwner() = 0;
    // The pictures of types without their own: the root type's.
    virtual const std::vector<ISurfacePtr>& GetParticleSurfaces() = 0;
};

class TParticleType : public TPersistObject, public virtual IParticleType, public virtual IParticleTypeOwner {
public:
    void CreateStructure() override;
    void DoLoad(const IHierStoragePtr& storage) override;
    void DoSave(const IHierStoragePtr& storage) override;
    static const TAttributeList<TParticleType>& AttributeList();

    void Init(const IParticleTypeOwnerPtr& owner) override;
    void Done() override;
    void Refresh() override;
    void Update(std::int32_t dt) override;

    IParamSpacePtr GetParamSpace() override { return m_paramSpace; }
    bool GetUseLocalWidgets() override { return m_useLocalImages; }
    void SetUseLocalWidgets(bool value) override { m_useLocalImages = value; }
    bool GetStaticImages() override { return m_staticImages; }
    void SetStaticImages(bool value) override;
    const std::vector<ISurfacePtr>& GetLocalParticleSurfaces() override { return m_localSurfaces; }
    IWidgetCollectionPtr GetLocalWidgets() override { return m_localWidgets; }
    IFunctionPtr GetParticleFunction() override { return m_function; }

    TMultiParticlePtr CreateParticle() override;
    TMultiParticlePtr CreateParticleWithParams(const std::shared_ptr<IParamCollection>& params) override;
    void DestroyParticle(TMultiParticlePtr particle) override;
    bool IsDeadParticle(const TMultiParticle* particle) override;
    void UpdateParticle(TMultiParticle* particle, std::int32_t dt) override;
    void BeginDraw() override;
    void EndDraw() override;
    void DrawParticle(const ISurfacePtr& surface, std::int32_t x, std::int32_t y, const TMultiParticle* particle) override;
    void GetParticleBoundRect(const TMultiParticle* particle, TRect& rect) override;
    void CreateSubParticleWithParams(TMultiParticle* parent, const std::shared_ptr<IParamCollection>& params) override;
    void CreateSubParticles(TMultiParticle* parent, std::int32_t dt) override;
    std::int32_t GetSubParticlesCount(const TMultiParticle* particle) override;

    // As the owner of the nested types: the system, and this type's function.
    IParticleSystemPtr GetParticleSystem() override;
    IFunctionOwnerPtr GetFunctionOwner() override;

    const std::vector<IParticleTypePtr>& GetParticleTypes() const { return m_particleTypes; }
    bool HasParticleTypes() const { return m_hasParticleTypes; }
    // The nested type of that name (case ignored); nothing without one.
    IParticleType* FindParticleType(const std::string& name) const;
    // Rounded output row 3; -1 without one.
    std::int32_t GetParticleFrame(const TMultiParticle* particle) const;
    const ISurfacePtr& GetParticleSurface(std::int32_t index) const;

private:
    void InitParticleSurfaces();
    void DoneParticleSurfaces();

    IParticleTypeOwner* m_owner = nullptr;  // never owns; set by Init, cleared by Done
    IParticleSystem* m_system = nullptr;    // never owns; the owner's system
    bool m_hasParticleTypes = false;
    std::vector<IParticleTypePtr> m_particleTypes;
    bool m_useLocalImages = false;
    bool m_staticImages = true;
    std::shared_ptr<TWidgetCollection> m_localWidgets;
    std::vector<ISurfacePtr> m_localSurfaces;
    bool m_surfacesTaken = false;
    bool m_refusedPictureSize = false;
    TDrawMode m_drawMode = dm_FillColor;
    TBlendingMode m_blendingMode = bm_Normal;
    std::uint8_t m_transparentLevel = 255;
    TParticleStyle m_particleStyle = ps_Ordinary;
    bool m_alignToAnchor = false;
    float m_emissionRemainder = 0.0f;
    IParamSpacePtr m_paramSpace;
    IFunctionPtr m_function;
    IFunctionPtr m_createFunction;
    IFunctionPtr m_updateFunction;
    // For each "Create" input, the parent's cell it reads (column -1: none), found at Init.
    std::vector<TPoint> m_parentCells;
    TMatrixPool m_pool;
    // Records of dead particles of this type, reused by the next births.
    std::vector<TMultiParticlePtr> m_spareParticles;
};

class TMultiParticleSystem : public TVisualWidget, public virtual IParticleSystem, public virtual IParticleTypeOwner {
public:
    ~TMultiParticleSystem() override;

    void CreateStructure() override;
    void DoLoad(const IHierStoragePtr& storage) override;
    void DoSave(const IHierStoragePtr& storage) override;
    // Every write but "surface" also reaches the root type's function as a named value.
    void SetPropertyValue(const std::string& name, const TVariant& value) override;
    const TWidgetAttributes& Attributes() const override { return AttributeList(); }
    static const TWidgetAttributes& AttributeList();
    void Init(const IWidgetOwnerPtr& owner) override;
    void Done() override;
    void Refresh() override;
    void Update(std::int32_t dt) override;
    IWidgetCollectionPtr GetWidgets() override;
    double GetTop() override { return m_particleBounds.Top; }
    double GetLeft() override { return m_particleBounds.Left; }
    std::int32_t GetWidth() override { return m_particleBounds.Right - m_particleBounds.Left; }
    std::int32_t GetHeight() override { return m_particleBounds.Bottom - m_particleBounds.Top; }
    void GetBoundRect(TRect& rect) override { rect = m_particleBounds; }
    void Draw(const std::shared_ptr<ISurface>& surface, std::int32_t x, std::int32_t y) override;
    // WC_AddParticles: sub-particles of a nested type with parameters; WC_ClearParticles: the tree
    // starts over.
    void ExecuteCommand(std::int32_t code, const std::shared_ptr<IParamCollection>& params) override;

    IWidgetOwnerPtr GetWidgetOwner() override { return Owner(); }
    const std::vector<ISurfacePtr>& GetParticleSurfaces() override { return m_rootType->GetLocalParticleSurfaces(); }
    // The root type's owner: the system itself, and no function owner.
    IParticleSystemPtr GetParticleSystem() override { return SelfAs<IParticleSystem>(this); }
    IFunctionOwnerPtr GetFunctionOwner() override { return nullptr; }

    const IParticleTypePtr& GetRootType() const { return m_rootType; }
    TMultiParticle* GetRootParticle() const { return m_rootParticle.get(); }
    std::int32_t GetDeltaStep() const { return m_deltaStep; }
    void SetDeltaStep(std::int32_t value) { m_deltaStep = value; }
    void SetSurface(const ISurfacePtr& surface);

private:
    TMultiParticlePtr m_rootParticle;
    IParticleTypePtr m_rootType;
    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    TRect m_particleBounds;
    std::int32_t m_deltaStep = 0;
    std::int32_t m_stepRemainder = 0;
    ISurfacePtr m_surface;
};
