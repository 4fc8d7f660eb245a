#include "foundation/xml/XmlArena.h"

#include <algorithm>
#include <mutex>
#include <new>
#include <vector>

namespace {

constexpr std::size_t MaxBlockSize = std::size_t(1) << 20;
// Block headers take this much so the space after them keeps the heap's alignment.
constexpr std::size_t HeaderSize = __STDCPP_DEFAULT_NEW_ALIGNMENT__;

// Full-size blocks of dropped arenas, kept for the next parse: blocks this large come
// straight from the system, and touching fresh pages again costs more than the parse.
// A few megabytes cover the documents a program loads over and over.
constexpr std::size_t MaxSpareBlocks = 8;

struct TSpareBlocks {
    std::mutex mutex;
    std::vector<void*> blocks;

    ~TSpareBlocks()
    {
        for (void* block : blocks)
            ::operator delete(block);
    }
};

TSpareBlocks& SpareBlocks()
{
    static TSpareBlocks spare;
    return spare;
}

void* NewBlock(std::size_t bytes)
{
    if (bytes == HeaderSize + MaxBlockSize) {
        TSpareBlocks& spare = SpareBlocks();
        std::lock_guard lock(spare.mutex);
        if (!spare.blocks.empty()) {
            void* block = spare.blocks.back();
            spare.blocks.pop_back();
            return block;
        }
    }
    return ::operator new(bytes);
}

void DeleteBlock(void* block, std::size_t bytes)
{
    if (bytes == HeaderSize + MaxBlockSize) {
        TSpareBlocks& spare = SpareBlocks();
        std::lock_guard lock(spare.mutex);
        if (spare.blocks.size() < MaxSpareBlocks) {
            spare.blocks.push_back(block);
            return;
        }
    }
    ::operator delete(block);
}

} // namespace

TXmlArena::~TXmlArena()
{
    while (m_blocks) {
        TBlock* next = m_blocks->next;
        DeleteBlock(m_blocks, m_blocks->bytes);
        m_blocks = next;
    }
}

void TXmlArena::Destroy() noexcept
{
    delete this;
}

void* TXmlArena::AllocateInNewBlock(std::size_t size, std::size_t align)
{
    // Blocks grow with the document, so small documents stay small and large ones need few blocks.
    std::size_t space = std::max(m_nextBlockSize, size + align);
    m_nextBlockSize = std::min(m_nextBlockSize * 2, MaxBlockSize);
    auto* block = static_cast<TBlock*>(NewBlock(HeaderSize + space));
    block->next = m_blocks;
    block->bytes = HeaderSize + space;
    m_blocks = block;
    m_pos = reinterpret_cast<std::byte*>(block) + HeaderSize;
    m_end = m_pos + space;
    return Allocate(size, align);
}
