#include "effects/particles/ParticleSystem.h"

#include "foundation/objects/Attributes.h"

using namespace EngineGeneralClasses;

TParticleSystem::~TParticleSystem()
{
    ClearParticles();
}

const TWidgetAttributes& TParticleSystem::AttributeList()
{
    using W = TParticleSystem;
    using I = std::int32_t;
    // Load only: the kind saves nothing of its own.
    static const TWidgetAttributes list(&TGroupWidget::AttributeList(), {
        TAttribute<W, I>("width").Field(&W::m_width),
        TAttribute<W, I>("height").Field(&W::m_height),
        TAttribute<W, I>("emission_x").Field(&W::m_emissionX).Property(&W::GetEmissionX, &W::SetEmissionX),
        TAttribute<W, I>("emission_y").Field(&W::m_emissionY).Property(&W::GetEmissionY, &W::SetEmissionY),
        TAttribute<W, I>("emission_radius").Field(&W::m_emissionRadius)
            .Property(&W::GetEmissionRadius, &W::SetEmissionRadius),
        TAttribute<W, I>("emission_count").Field(&W::m_emissionCount)
            .Property(&W::GetEmissionCount, &W::SetEmissionCount),
        TAttribute<W, I>("delta_step").Field(&W::m_deltaStep).Property(&W::GetDeltaStep, &W::SetDeltaStep),
        // Read only: a write goes on to the widget base.
        TAttribute<W, I>("count").Property(&W::GetParticleCount),
    });
    return list;
}

void TParticleSystem::DoLoad(const IHierStoragePtr& storage)
{
    TGroupWidget::DoLoad(storage);
    // Also without an element: everything is then its default.
    AttributeList().Load(*this, storage);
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
