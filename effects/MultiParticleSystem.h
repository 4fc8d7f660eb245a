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

#include "effects/FunctionParticleSystem.h"
#include "widgets/VisualWidget.h"
#include "widgets/WidgetCollection.h"

class IParamCollection;
class TParticleType;
class TMultiParticleSystem;

enum TParticleStyle : std::uint8_t { ps_Ordinary = 0, ps_Afterglow = 1 };
inline constexpr const char* ParticleStyleNames = "/ordinary/afterglow";

// Output rows of column 0 beyond those of TParticleOutput.
enum TTrailOutput : std::int32_t { po_TrailX = 8, po_TrailY = 9, po_TrailDensity = 10 };

struct TMultiParticle {
    TFloatMatrix Values;
    TParticleType* Type = nullptr;  // never owns: the type tree outlives its particles
    bool HasSubList = false;        // the type has nested types
    std::vector<std::unique_ptr<TMultiParticle>> SubParticles;
};
using TMultiParticlePtr = std::unique_ptr<TMultiParticle>;

class TParticleType : public TPersistObject {
public:
    void CreateStructure() override;
    void DoLoad(const IHierStoragePtr& storage) override;
    void DoSave(const IHierStoragePtr& storage) override;

    // Binds the type to its system and parent type (none for the root).
    void Init(TMultiParticleSystem* system, TParticleType* parent);
    void Done();
    void Refresh();
    // Once per system step, before the particles.
    void Update(std::int32_t dt);

    bool GetUseLocalWidgets() const { return m_useLocalImages; }
    void SetUseLocalWidgets(bool value) { m_useLocalImages = value; }
    bool GetStaticImages() const { return m_staticImages; }
    void SetStaticImages(bool value);
    const IParamSpacePtr& GetParamSpace() const { return m_paramSpace; }
    const IFunctionPtr& GetParticleFunction() const { return m_function; }
    const std::shared_ptr<TWidgetCollection>& GetLocalWidgets() const { return m_localWidgets; }
    const std::vector<std::shared_ptr<TParticleType>>& GetParticleTypes() const { return m_particleTypes; }
    bool HasParticleTypes() const { return m_hasParticleTypes; }
    // The nested type of that name (case ignored); nothing without one.
    TParticleType* FindParticleType(const std::string& name) const;
    const std::vector<ISurfacePtr>& GetLocalParticleSurfaces() const { return m_localSurfaces; }

    TMultiParticlePtr CreateParticle();
    // Every parameter but "particle_type" and "particles_count" becomes a named value of "Create"
    // (and stays set); a value that does not convert reaches the caller and creates nothing.
    TMultiParticlePtr CreateParticleWithParams(const std::shared_ptr<IParamCollection>& params);
    void DestroyParticle(TMultiParticlePtr particle);
    bool IsDeadParticle(const TMultiParticle* particle) const;
    void UpdateParticle(TMultiParticle* particle, std::int32_t dt);
    // Take and release pictures that are not static, for this type and every nested one.
    void BeginDraw();
    void EndDraw();
    void DrawParticle(const ISurfacePtr& surface, std::int32_t x, std::int32_t y, const TMultiParticle* particle);
    // In the system's own coordinates.
    void GetParticleBoundRect(const TMultiParticle* particle, TRect& rect);
    void CreateSubParticleWithParams(TMultiParticle* parent, const std::shared_ptr<IParamCollection>& params);
    void CreateSubParticles(TMultiParticle* parent, std::int32_t dt);
    std::int32_t GetSubParticlesCount(const TMultiParticle* particle) const;

    // Rounded output row 3; -1 without one.
    std::int32_t GetParticleFrame(const TMultiParticle* particle) const;
    const ISurfacePtr& GetParticleSurface(std::int32_t index) const;

private:
    void InitParticleSurfaces();
    void DoneParticleSurfaces();

    TMultiParticleSystem* m_system = nullptr;  // never owns; set by Init, cleared by Done
    TParticleType* m_parent = nullptr;         // never owns
    bool m_hasParticleTypes = false;
    std::vector<std::shared_ptr<TParticleType>> m_particleTypes;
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
};

class TMultiParticleSystem : public TVisualWidget {
public:
    ~TMultiParticleSystem() override;

    void CreateStructure() override;
    void DoLoad(const IHierStoragePtr& storage) override;
    void DoSave(const IHierStoragePtr& storage) override;
    TVariant GetPropertyValue(const std::string& name) override;
    void SetPropertyValue(const std::string& name, const TVariant& value) override;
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
    // 1: sub-particles of a nested type with parameters; 2: the tree starts over.
    void ExecuteCommand(std::int32_t code, const std::shared_ptr<IParamCollection>& params) override;

    // The images of types without their own: the root type's.
    const std::vector<ISurfacePtr>& GetParticleSurfaces() const { return m_rootType->GetLocalParticleSurfaces(); }
    const std::shared_ptr<TParticleType>& GetRootType() const { return m_rootType; }
    TMultiParticle* GetRootParticle() const { return m_rootParticle.get(); }
    std::int32_t GetDeltaStep() const { return m_deltaStep; }
    void SetDeltaStep(std::int32_t value) { m_deltaStep = value; }
    std::int32_t GetCurrentTimeForTypes() const { return m_currentTime; }
    // The engine of the system's owner, for pictures made under "alignToAnchor".
    std::shared_ptr<IEngine> GetOwnerEngine() const { return OwnerEngine(); }
    IWidgetOwnerPtr GetWidgetOwner() const { return Owner(); }
    void SetSurface(const ISurfacePtr& surface);

private:
    TMultiParticlePtr m_rootParticle;
    std::shared_ptr<TParticleType> m_rootType;
    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    TRect m_particleBounds;
    std::int32_t m_deltaStep = 0;
    std::int32_t m_stepRemainder = 0;
    ISurfacePtr m_surface;
};
