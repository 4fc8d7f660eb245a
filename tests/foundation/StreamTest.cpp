/*
 * Checks byte streams in memory and over a file, and the CRC-32 function, against contents known
 * in advance. A stream keeps one position that reads, writes and seeks share.
 */
#include "foundation/files/Crc32.h"
#include "foundation/files/Stream.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

TEST(Stream, MemoryStreamReadsWritesAndSeeks)
{
    TMemoryStream s;
    EXPECT_EQ(s.Write("hello", 5), 5u);
    EXPECT_EQ(s.Seek(1, so_Beginning), 1);
    char buf[8] = {};
    EXPECT_EQ(s.Read(buf, 8), 4u);
    EXPECT_STREQ(buf, "ello");
    EXPECT_EQ(s.Seek(-1, so_Beginning), -1);
    // Seeking past the end is allowed, and the write there extends the stream: position 10 plus
    // one byte gives 11.
    s.Seek(10, so_Beginning);
    s.Write("!", 1);
    EXPECT_EQ(s.Size(), 11);
}

TEST(Stream, BufferedFileStreamMatchesTheFile)
{
    TTempDir dir;
    std::string content;
    for (int i = 0; i < 5000; ++i)
        content += static_cast<char>(i * 7);
    ASSERT_TRUE(WriteTestFile(dir.File("f.bin"), content));
    // The 256-byte buffer is far smaller than the file, so both seeks leave the buffered range.
    TBufferedFileStream s(dir.File("f.bin"), 256);
    ASSERT_TRUE(s.IsOpen());
    EXPECT_EQ(s.Size(), 5000);
    s.Seek(4000, so_Beginning);
    char b[3];
    ASSERT_EQ(s.Read(b, 3), 3u);
    EXPECT_EQ(std::string(b, 3), content.substr(4000, 3));
    s.Seek(10, so_Beginning);
    EXPECT_EQ(s.ReadAll(), content.substr(10));
    EXPECT_FALSE(TBufferedFileStream(dir.File("missing")).IsOpen());
}

TEST(Stream, Crc32OfKnownText)
{
    EXPECT_EQ(Crc32("123456789"), 0xCBF43926u);
    EXPECT_EQ(Crc32(""), 0u);
}
