// A small abstract byte stream with file, buffered file and memory kinds, shared by
// the archive and XML code. Read and Write return the bytes moved; nothing throws.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

enum TSeekOrigin { so_Beginning, so_Current, so_End };

class TStream {
public:
    virtual ~TStream() = default;
    virtual std::size_t Read(void* buffer, std::size_t count) = 0;
    virtual std::size_t Write(const void* buffer, std::size_t count) = 0;
    // New position, or -1 when the seek is impossible.
    virtual std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) = 0;
    virtual std::int64_t Size() = 0;

    std::int64_t Position() { return Seek(0, so_Current); }
    bool ReadExact(void* buffer, std::size_t count) { return Read(buffer, count) == count; }
    bool WriteExact(const void* buffer, std::size_t count) { return Write(buffer, count) == count; }
    // The rest of the stream from the current position.
    std::string ReadAll();
};

using TStreamPtr = std::shared_ptr<TStream>;

// Bytes held in memory; grows on write.
class TMemoryStream : public TStream {
public:
    TMemoryStream() = default;
    explicit TMemoryStream(std::vector<std::uint8_t> bytes) : m_bytes(std::move(bytes)) {}
    explicit TMemoryStream(const std::string& bytes) : m_bytes(bytes.begin(), bytes.end()) {}

    std::size_t Read(void* buffer, std::size_t count) override;
    std::size_t Write(const void* buffer, std::size_t count) override;
    std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;
    std::int64_t Size() override { return static_cast<std::int64_t>(m_bytes.size()); }

    const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }
    std::vector<std::uint8_t>& Bytes() { return m_bytes; }
    void Clear() { m_bytes.clear(); m_pos = 0; }

private:
    std::vector<std::uint8_t> m_bytes;
    std::size_t m_pos = 0;
};

enum TFileMode { fm_Read, fm_Create, fm_ReadWrite };

// A file through stdio. Check IsOpen() after construction.
class TFileStream : public TStream {
public:
    TFileStream(const std::string& path, TFileMode mode);
    ~TFileStream() override;
    TFileStream(const TFileStream&) = delete;
    TFileStream& operator=(const TFileStream&) = delete;

    bool IsOpen() const { return m_file != nullptr; }
    std::size_t Read(void* buffer, std::size_t count) override;
    std::size_t Write(const void* buffer, std::size_t count) override;
    std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;
    std::int64_t Size() override;
    // Flushes to the operating system and the disk; false on any write error so far.
    bool Flush();
    // Closes the file; false when a buffered write failed.
    bool Close();

protected:
    std::FILE* m_file = nullptr;
    bool m_failed = false;
};

// A read-only file stream with a large read buffer (archives seek and read small pieces).
class TBufferedFileStream : public TStream {
public:
    explicit TBufferedFileStream(const std::string& path, std::size_t bufferSize = 64 * 1024);
    bool IsOpen() const { return m_file.IsOpen(); }
    std::size_t Read(void* buffer, std::size_t count) override;
    std::size_t Write(const void*, std::size_t) override { return 0; }
    std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;
    std::int64_t Size() override { return m_size; }

private:
    TFileStream m_file;
    std::vector<std::uint8_t> m_buffer;
    std::int64_t m_bufferStart = 0;  // file offset of m_buffer[0]
    std::size_t m_bufferLen = 0;
    std::int64_t m_pos = 0;
    std::int64_t m_size = 0;
};
