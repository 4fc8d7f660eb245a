// TParticleSystem: the base of the particle systems whose particles are plain records (the
// stochastic and the Monte-Carlo systems). It is a group whose children are hidden at Init and
// only give the particles their look; the system emits particles per second or in fixed steps,
// advances them, removes the dead ones and draws them itself. Never registered.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <vector>

#include "engine/Surface.h"
#include "foundation/core/Rounding.h"
#include "widgets/core/GroupWidget.h"

// One particle: its position in the system's own coordinates. Subclasses extend it with plain
// fields only: records are copied as they are and never destroyed one by one.
struct TParticle {
    double X = 0.0;
    double Y = 0.0;
};

// The live particles of a system: records of one type side by side in one buffer, in creation
// order. The buffer is kept as particles die, so births after the first ones allocate nothing.
class TParticlePool {
public:
    TParticlePool() { SetRecord<TParticle>(); }

    // Records of type T from now on; drops every particle.
    template <class T>
    void SetRecord()
    {
        static_assert(std::is_base_of_v<TParticle, T> && std::is_trivially_copyable_v<T> &&
                      std::is_trivially_destructible_v<T> && alignof(T) <= alignof(TSlot));
        Clear();
        m_slotsPerRecord = (sizeof(T) + sizeof(TSlot) - 1) / sizeof(TSlot);
        m_construct = [](void* place) { ::new (place) T(); };
        m_assign = [](void* to, const void* from) { *static_cast<T*>(to) = *static_cast<const T*>(from); };
    }

    std::size_t GetCount() const { return m_count; }
    bool IsEmpty() const { return m_count == 0; }
    TParticle& operator[](std::size_t i) { return *Record(i); }
    const TParticle& operator[](std::size_t i) const { return *Record(i); }
    // Checked: throws std::out_of_range beyond the last particle.
    const TParticle& At(std::size_t i) const
    {
        if (i >= m_count)
            throw std::out_of_range("particle index");
        return *Record(i);
    }

    // A new record at the end, as its type's default constructor makes it. A reference stays
    // valid until the next Append.
    TParticle& Append()
    {
        const std::size_t needed = (m_count + 1) * m_slotsPerRecord;
        if (m_slots.size() < needed)
            m_slots.resize(std::max(needed, m_slots.size() * 2));
        void* place = &m_slots[m_count * m_slotsPerRecord];
        m_construct(place);
        ++m_count;
        return *static_cast<TParticle*>(place);
    }
    void PopBack()
    {
        if (m_count > 0)
            --m_count;
    }
    // Removes the particles `dead` picks; the others keep their order.
    template <class F>
    void RemoveIf(F dead)
    {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < m_count; ++i) {
            if (dead(*Record(i)))
                continue;
            if (kept != i)
                m_assign(Record(kept), Record(i));
            ++kept;
        }
        m_count = kept;
    }
    void Clear() { m_count = 0; }

private:
    struct alignas(16) TSlot {
        std::byte Bytes[16];
    };
    TParticle* Record(std::size_t i) { return reinterpret_cast<TParticle*>(&m_slots[i * m_slotsPerRecord]); }
    const TParticle* Record(std::size_t i) const
    {
        return reinterpret_cast<const TParticle*>(&m_slots[i * m_slotsPerRecord]);
    }

    std::vector<TSlot> m_slots;
    std::size_t m_count = 0;
    std::size_t m_slotsPerRecord = 1;
    void (*m_construct)(void*) = nullptr;
    void (*m_assign)(void*, const void*) = nullptr;
};

class TParticleSystem : public TGroupWidget {
public:
    ~TParticleSystem() override;

    void DoLoad(const IHierStoragePtr& storage) override;
    const TWidgetAttributes& Attributes() const override { return AttributeList(); }
    static const TWidgetAttributes& AttributeList();
    // The group's Init; then every child is hidden.
    void Init(const IWidgetOwnerPtr& owner) override;
    // The group's update, then the particles: advanced, the dead removed, new ones emitted.
    void Update(std::int32_t dt) override;
    std::int32_t GetWidth() override { return m_width; }
    std::int32_t GetHeight() override { return m_height; }
    // The drawn particles in the owner's coordinates; (-1, -1, -1, -1) without any.
    void GetBoundRect(TRect& rect) override { rect = m_particleBounds; }
    // Older particles first, newer ones over them.
    void Draw(const std::shared_ptr<ISurface>& surface, std::int32_t x, std::int32_t y) override;

    // Drops every particle.
    void ClearParticles();
    std::int32_t GetParticleCount() const { return static_cast<std::int32_t>(m_particles.GetCount()); }
    const TParticlePool& GetParticles() const { return m_particles; }

    std::int32_t GetEmissionX() const { return m_emissionX; }
    void SetEmissionX(std::int32_t value) { m_emissionX = value; }
    std::int32_t GetEmissionY() const { return m_emissionY; }
    void SetEmissionY(std::int32_t value) { m_emissionY = value; }
    std::int32_t GetEmissionRadius() const { return m_emissionRadius; }
    void SetEmissionRadius(std::int32_t value) { m_emissionRadius = value; }
    std::int32_t GetEmissionCount() const { return m_emissionCount; }
    void SetEmissionCount(std::int32_t value) { m_emissionCount = value; }
    std::int32_t GetDeltaStep() const { return m_deltaStep; }
    void SetDeltaStep(std::int32_t value) { m_deltaStep = value; }
    std::int32_t GetStepRemainder() const { return m_stepRemainder; }

protected:
    // Fills a new record; false when no particle can be born.
    virtual bool CreateParticle(TParticle& particle);
    virtual void PutParticleToImage(const ISurfacePtr& surface, std::int32_t x, std::int32_t y,
                                    const TParticle& particle);
    virtual void UpdateParticle(TParticle& particle, std::int32_t dt);
    virtual void RemoveDeadParticles();
    // Emits the particles due for dt milliseconds.
    virtual void GenerateNewParticles(std::int32_t dt);
    virtual void BeginDraw();
    virtual void EndDraw();

    // Appends a record that CreateParticle fills, or none when it is refused.
    void AddParticle();
    // Runs the emission of one update: once with dt, or in whole steps of "delta_step" with
    // the clock moved back by dt and forward step by step.
    void Emit(std::int32_t dt);

    // Particles alive at once at most: an emission rate from a data file cannot make a system take
    // all memory.
    static constexpr std::size_t MaxParticles = 65536;

    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    TParticlePool m_particles;
    std::int32_t m_emissionX = 0;
    std::int32_t m_emissionY = 0;
    std::int32_t m_emissionRadius = 0;
    std::int32_t m_emissionCount = 0;
    std::int32_t m_deltaStep = 0;
    std::int32_t m_stepRemainder = 0;
    TRect m_particleBounds;
};

// The union of the particles' rectangles: the first one starts it, each further one widens it
// to the smaller left and top and the larger right and bottom; (-1, -1, -1, -1) while empty.
struct TBoundsUnion {
    TRect Bounds{-1, -1, -1, -1};
    bool Empty = true;

    void Add(const TRect& r)
    {
        if (Empty) {
            Bounds = r;
            Empty = false;
            return;
        }
        Bounds.Left = std::min(Bounds.Left, r.Left);
        Bounds.Top = std::min(Bounds.Top, r.Top);
        Bounds.Right = std::max(Bounds.Right, r.Right);
        Bounds.Bottom = std::max(Bounds.Bottom, r.Bottom);
    }
    // Moved on all four sides, as from a widget's own coordinates into its owner's.
    TRect Shifted(std::int32_t dx, std::int32_t dy) const
    {
        return TRect{AddSaturate32(Bounds.Left, dx), AddSaturate32(Bounds.Top, dy), AddSaturate32(Bounds.Right, dx),
                     AddSaturate32(Bounds.Bottom, dy)};
    }
};

// Adds a whole number of milliseconds to a clock the way the widget clock does: wrapping.
inline std::int32_t AddWrapping(std::int32_t a, std::int32_t b)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
inline std::int32_t SubtractWrapping(std::int32_t a, std::int32_t b)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

// Fixed steps of a widget clock: the remainder grows by dt; once it holds a whole step the clock
// goes back by dt, then forward one step at a time, `onStep` running after each. An update that
// runs no step leaves the clock advanced by dt.
template <class F>
void StepClock(std::int32_t& clock, std::int32_t& remainder, std::int32_t dt, std::int32_t step, F onStep)
{
    remainder = AddWrapping(remainder, dt);
    if (remainder < step)
        return;
    clock = SubtractWrapping(clock, dt);
    while (remainder >= step) {
        clock = AddWrapping(clock, step);
        remainder -= step;
        onStep();
    }
}
