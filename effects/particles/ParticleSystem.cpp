#include "effects/particles/ParticleSystem.h"

#include "foundation/objects/Attributes.h"

using namespace EngineGeneralClasses;

namespace {

const TPropertyTable<TParticleSystem>& ParticleProperties()
{
    using W = TParticleSystem;
    static const TPropertyTable<W> table{
        {"emission_x", [](W& w) { return TVariant(w.GetEmissionX()); },
         [](W& w, const TVariant& v) { w.SetEmissionX(v.AsInteger()); }},
        {"emission_y", [](W& w) { return TVariant(w.GetEmissionY()); },
         [](W& w, const TVariant& v) { w.SetEmissionY(v.AsInteger()); }},
        {"emission_count", [](W& w) { return TVariant(w.GetEmissionCount()); },
         [](W& w, const TVariant& v) { w.SetEmissionCount(v.AsInteger()); }},
        {"emission_radius", [](W& w) { return TVariant(w.GetEmissionRadius()); },
         [](W& w, const TVariant& v) { w.SetEmissionRadius(v.AsInteger()); }},
        {"delta_step", [](W& w) { return TVariant(w.GetDeltaStep()); },
         [](W& w, const TVariant& v) { w.SetDeltaStep(v.AsInteger()); }},
        // Read only: a write goes on to the widget base.
        {"count", [](W& w) { return TVariant(w.GetParticleCount()); }, nullptr},
    };
    return table;
}

}  // namespace

TParticleSystem::~TParticleSystem()
{
    ClearParticles();
}

void TParticleSystem::DoLoad(const IHierStoragePtr& storage)
{
    TGroupWidget::DoLoad(storage);
    m_width = GetIntAttr(storage, "width", 0);
    m_height = GetIntAttr(storage, "height", 0);
    m_emissionX = GetIntAttr(storage, "emission_x", 0);
    m_emissionY = GetIntAttr(storage, "emission_y", 0);
    m_emissionRadius = GetIntAttr(storage, "emission_radius", 0);
    m_emissionCount = GetIntAttr(storage, "emission_count", 0);
    m_deltaStep = GetIntAttr(storage, "delta_step", 0);
}

TVariant TParticleSystem::GetPropertyValue(const std::string& name)
{
    TVariant value;
    if (ParticleProperties().Read(*this, name, value))
        return value;
    return TGroupWidget::GetPropertyValue(name);
}

void TParticleSystem::SetPropertyValue(const std::string& name, const TVariant& value)
{
    if (!ParticleProperties().Write(*this, name, value))
        TGroupWidget::SetPropertyValue(name, value);
}

void TParticleSystem::Init(const IWidgetOwnerPtr& owner)
{
    TGroupWidget::Init(owner);
    // The children keep updating with the group (an animation goes on), but only particles are drawn.
    for (int i = 0; i < m_widgets->GetCount(); ++i) {
        if (IWidgetPtr child = m_widgets->GetItemsI(i))
            child->SetVisible(false);
    }
}

void TParticleSystem::Update(std::int32_t dt)
{
    TGroupWidget::Update(dt);
    const bool hadParticles = !m_particles.IsEmpty();
    for (std::size_t i = 0; i < m_particles.GetCount(); ++i)
        UpdateParticle(m_particles[i], dt);
    RemoveDeadParticles();
    Emit(dt);
    m_particleBounds = TRect{-1, -1, -1, -1};
    // Both the old and the new area are reported, and the last particles' area once after they went.
    m_geometryChanged = hadParticles || !m_particles.IsEmpty();
}

void TParticleSystem::Emit(std::int32_t dt)
{
    if (m_deltaStep < 1) {
        GenerateNewParticles(dt);
        return;
    }
    StepClock(m_currentTime, m_stepRemainder, dt, m_deltaStep, [this] { GenerateNewParticles(m_deltaStep); });
}

void TParticleSystem::Draw(const std::shared_ptr<ISurface>& surface, std::int32_t x, std::int32_t y)
{
    BeginDraw();
    if (surface) {
        for (std::size_t i = 0; i < m_particles.GetCount(); ++i)
            PutParticleToImage(surface, x, y, m_particles[i]);
    }
    EndDraw();
}

void TParticleSystem::ClearParticles()
{
    m_particles.Clear();
}

void TParticleSystem::AddParticle()
{
    if (!CreateParticle(m_particles.Append()))
        m_particles.PopBack();
}

bool TParticleSystem::CreateParticle(TParticle&)
{
    return true;
}

void TParticleSystem::PutParticleToImage(const ISurfacePtr&, std::int32_t, std::int32_t, const TParticle&) {}

void TParticleSystem::UpdateParticle(TParticle&, std::int32_t) {}

void TParticleSystem::RemoveDeadParticles() {}

void TParticleSystem::GenerateNewParticles(std::int32_t) {}

void TParticleSystem::BeginDraw() {}

void TParticleSystem::EndDraw() {}
