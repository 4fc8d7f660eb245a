/*
 * Implements one byte-stream interface over a memory vector, a stdio file and a read-buffered
 * stdio file, with ReadAll built on top of their Read and Size. Memory and buffered streams keep
 * their own position, so seeking there only changes a number, while the plain file relies on the
 * position inside its stdio handle. Write failures in a file are remembered for good, so Flush and
 * Close report earlier ones too.
 */
#include "foundation/files/Stream.h"

#include <algorithm>
#include <cstring>
#include <unistd.h>

std::string TStream::ReadAll()
{
    std::string out;
    std::int64_t size = Size();
    std::int64_t pos = Position();
    // The reservation is only a hint: size 100 at position 40 reserves 60 bytes, a failed position
    // of -1 reserves nothing, and the loop reads until Read returns 0 either way.
    if (size > pos && pos >= 0)
        out.reserve(static_cast<std::size_t>(size - pos));
    char buf[16384];
    for (;;) {
        std::size_t n = Read(buf, sizeof buf);
        if (n == 0)
            break;
        out.append(buf, n);
    }
    return out;
}

std::size_t TMemoryStream::Read(void* buffer, std::size_t count)
{
    // Seek may leave the position past the end; testing that first keeps the unsigned subtraction
    // below from wrapping.
    if (m_pos >= m_bytes.size())
        return 0;
    std::size_t n = std::min(count, m_bytes.size() - m_pos);
    std::memcpy(buffer, m_bytes.data() + m_pos, n);
    m_pos += n;
    return n;
}

std::size_t TMemoryStream::Write(const void* buffer, std::size_t count)
{
    if (count == 0)
        return 0;
    // Growing fills any gap with zeros: with 4 bytes and position 6, writing 2 gives 8 bytes, of
    // which bytes 4 and 5 are zero.
    if (m_pos + count > m_bytes.size())
        m_bytes.resize(m_pos + count);
    std::memcpy(m_bytes.data() + m_pos, buffer, count);
    m_pos += count;
    return count;
}

std::int64_t TMemoryStream::Seek(std::int64_t offset, TSeekOrigin origin)
{
    std::int64_t base = origin == so_Beginning ? 0 : origin == so_Current ? static_cast<std::int64_t>(m_pos) : Size();
    std::int64_t target = base + offset;
    if (target < 0)
        return -1;
    m_pos = static_cast<std::size_t>(target);
    return target;
}

TFileStream::TFileStream(const std::string& path, TFileMode mode)
{
    // fm_Create makes the file or empties an existing one; fm_ReadWrite needs the file to exist
    // and keeps its content.
    const char* how = mode == fm_Read ? "rb" : mode == fm_Create ? "wb" : "r+b";
    m_file = std::fopen(path.c_str(), how);
}

TFileStream::~TFileStream()
{
    Close();
}

std::size_t TFileStream::Read(void* buffer, std::size_t count)
{
    return m_file ? std::fread(buffer, 1, count, m_file) : 0;
}

std::size_t TFileStream::Write(const void* buffer, std::size_t count)
{
    if (!m_file)
        return 0;
    std::size_t n = std::fwrite(buffer, 1, count, m_file);
    if (n != count)
        m_failed = true;
    return n;
}

std::int64_t TFileStream::Seek(std::int64_t offset, TSeekOrigin origin)
{
    if (!m_file)
        return -1;
    int whence = origin == so_Beginning ? SEEK_SET : origin == so_Current ? SEEK_CUR : SEEK_END;
    if (fseeko(m_file, static_cast<off_t>(offset), whence) != 0)
        return -1;
    return static_cast<std::int64_t>(ftello(m_file));
}

std::int64_t TFileStream::Size()
{
    if (!m_file)
        return 0;
    off_t pos = ftello(m_file);
    fseeko(m_file, 0, SEEK_END);
    off_t size = ftello(m_file);
    fseeko(m_file, pos, SEEK_SET);
    return size < 0 ? 0 : static_cast<std::int64_t>(size);
}

bool TFileStream::Flush()
{
    if (!m_file)
        return false;
    // fflush must come first, since fsync covers only data already handed to the system.
    if (std::fflush(m_file) != 0 || fsync(fileno(m_file)) != 0)
        m_failed = true;
    return !m_failed;
}

bool TFileStream::Close()
{
    if (!m_file)
        return !m_failed;
    if (std::fclose(m_file) != 0)
        m_failed = true;
    // The handle is unusable after fclose even when that fails, so it is dropped; a second Close,
    // such as the destructor's, just repeats the result.
    m_file = nullptr;
    return !m_failed;
}

TBufferedFileStream::TBufferedFileStream(const std::string& path, std::size_t bufferSize)
    : m_file(path, fm_Read), m_buffer(bufferSize)
{
    if (m_file.IsOpen())
        m_size = m_file.Size();
}

std::size_t TBufferedFileStream::Read(void* buffer, std::size_t count)
{
    auto out = static_cast<std::uint8_t*>(buffer);
    std::size_t done = 0;
    while (done < count && m_pos < m_size) {
        // With 65536 bytes buffered from offset 0 and m_pos at 65530, a 20-byte read copies 6
        // bytes, then refills at 65536 for the other 14 if the file goes on.
        if (m_pos < m_bufferStart || m_pos >= m_bufferStart + static_cast<std::int64_t>(m_bufferLen)) {
            if (count - done >= m_buffer.size()) {
                // Large reads bypass the buffer.
                m_file.Seek(m_pos, so_Beginning);
                std::size_t n = m_file.Read(out + done, count - done);
                m_pos += static_cast<std::int64_t>(n);
                done += n;
                break;
            }
            // Seek moves only m_pos, so the underlying file may stand elsewhere and must be
            // positioned before a refill.
            m_file.Seek(m_pos, so_Beginning);
            m_bufferStart = m_pos;
            m_bufferLen = m_file.Read(m_buffer.data(), m_buffer.size());
            if (m_bufferLen == 0)
                break;
        }
        std::size_t offset = static_cast<std::size_t>(m_pos - m_bufferStart);
        std::size_t n = std::min(count - done, m_bufferLen - offset);
        std::memcpy(out + done, m_buffer.data() + offset, n);
        done += n;
        m_pos += static_cast<std::int64_t>(n);
    }
    return done;
}

std::int64_t TBufferedFileStream::Seek(std::int64_t offset, TSeekOrigin origin)
{
    if (!m_file.IsOpen())
        return -1;
    std::int64_t base = origin == so_Beginning ? 0 : origin == so_Current ? m_pos : m_size;
    std::int64_t target = base + offset;
    if (target < 0)
        return -1;
    m_pos = target;
    return target;
}
