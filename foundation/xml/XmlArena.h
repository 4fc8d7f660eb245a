// Bump allocation for the trees the parser builds.
//
// A parse puts a copy of the text, its records (XmlRecords.h) and, later, the nodes made
// from them into a few large blocks instead of the general heap, so building and dropping
// a tree is cheap. Memory freed inside an arena is not reused; the blocks go back to the
// heap when the last holder of the arena is gone (the document, a node that still has
// records for children, a node made in the arena), so a node may outlive its document.
// Like the name tables, an arena is used by one thread at a time, so its count is a
// plain one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>

class TXmlArena {
public:
    // A new arena, held by the returned reference.
    static TXmlArena* Create() { return new TXmlArena(); }

    void AddRef() noexcept { ++m_refs; }
    void Release() noexcept
    {
        if (--m_refs == 0)
            Destroy();
    }

    // The name table of the nodes parsed into the arena, kept as long as the arena: a node made in
    // the arena on that table need not hold it itself.
    void KeepTable(std::shared_ptr<void> table) { m_table = std::move(table); }
    const std::shared_ptr<void>& KeptTable() const { return m_table; }

    void* Allocate(std::size_t size, std::size_t align)
    {
        auto pos = reinterpret_cast<std::uintptr_t>(m_pos);
        std::uintptr_t aligned = (pos + align - 1) & ~static_cast<std::uintptr_t>(align - 1);
        if (m_pos && aligned + size <= reinterpret_cast<std::uintptr_t>(m_end)) {
            m_pos = reinterpret_cast<std::byte*>(aligned + size);
            return reinterpret_cast<void*>(aligned);
        }
        return AllocateInNewBlock(size, align);
    }

    TXmlArena(const TXmlArena&) = delete;
    TXmlArena& operator=(const TXmlArena&) = delete;

private:
    struct TBlock {
        TBlock* next;
        std::size_t bytes;
    };

    TXmlArena() = default;
    ~TXmlArena();
    void Destroy() noexcept;
    void* AllocateInNewBlock(std::size_t size, std::size_t align);

    std::size_t m_refs = 1;
    TBlock* m_blocks = nullptr;
    std::byte* m_pos = nullptr;
    std::byte* m_end = nullptr;
    std::size_t m_nextBlockSize = 8192;
    std::shared_ptr<void> m_table;
};

// Holds one reference to an arena.
class TXmlArenaRef {
public:
    TXmlArenaRef() = default;
    // Adopts the reference Create returned.
    static TXmlArenaRef Adopt(TXmlArena* arena) { TXmlArenaRef ref; ref.m_arena = arena; return ref; }
    explicit TXmlArenaRef(TXmlArena* arena) noexcept : m_arena(arena) { if (m_arena) m_arena->AddRef(); }
    TXmlArenaRef(const TXmlArenaRef& other) noexcept : TXmlArenaRef(other.m_arena) {}
    TXmlArenaRef(TXmlArenaRef&& other) noexcept : m_arena(std::exchange(other.m_arena, nullptr)) {}
    TXmlArenaRef& operator=(TXmlArenaRef other) noexcept { std::swap(m_arena, other.m_arena); return *this; }
    ~TXmlArenaRef() { if (m_arena) m_arena->Release(); }

    TXmlArena* Get() const noexcept { return m_arena; }

private:
    TXmlArena* m_arena = nullptr;
};

// Allocates in an arena, or on the heap when it has none. It does not keep the arena
// alive: the containers that use it live inside objects made in the same arena, whose
// reference counts do (see TXmlCountedArenaAllocator).
template <class T>
class TXmlArenaAllocator {
public:
    using value_type = T;
    using propagate_on_container_move_assignment = std::true_type;
    using propagate_on_container_swap = std::true_type;
    using is_always_equal = std::false_type;

    TXmlArenaAllocator() noexcept = default;
    explicit TXmlArenaAllocator(TXmlArena* arena) noexcept : m_arena(arena) {}
    template <class U>
    TXmlArenaAllocator(const TXmlArenaAllocator<U>& other) noexcept : m_arena(other.Arena()) {}

    // A copied container must not depend on the lifetime of the original's arena.
    TXmlArenaAllocator select_on_container_copy_construction() const noexcept { return TXmlArenaAllocator(); }

    T* allocate(std::size_t n)
    {
        if (!m_arena)
            return std::allocator<T>().allocate(n);
        return static_cast<T*>(m_arena->Allocate(n * sizeof(T), alignof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept
    {
        if (!m_arena)
            std::allocator<T>().deallocate(p, n);
    }

    TXmlArena* Arena() const noexcept { return m_arena; }
    template <class U>
    bool operator==(const TXmlArenaAllocator<U>& other) const noexcept { return m_arena == other.Arena(); }

private:
    TXmlArena* m_arena = nullptr;
};

// For std::allocate_shared: the object's control block keeps a copy, and so the arena.
template <class T>
class TXmlCountedArenaAllocator {
public:
    using value_type = T;

    explicit TXmlCountedArenaAllocator(TXmlArena* arena) noexcept : m_arena(arena) {}
    template <class U>
    TXmlCountedArenaAllocator(const TXmlCountedArenaAllocator<U>& other) noexcept : m_arena(other.Arena()) {}

    T* allocate(std::size_t n) { return static_cast<T*>(m_arena.Get()->Allocate(n * sizeof(T), alignof(T))); }
    void deallocate(T*, std::size_t) noexcept {}

    TXmlArena* Arena() const noexcept { return m_arena.Get(); }
    template <class U>
    bool operator==(const TXmlCountedArenaAllocator<U>& other) const noexcept { return Arena() == other.Arena(); }

private:
    TXmlArenaRef m_arena;
};
