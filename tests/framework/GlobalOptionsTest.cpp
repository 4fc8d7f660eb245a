// The stored options: read once, answered from memory, the whole file rewritten by every change;
// with the demo title's key and as plain XML.
#include <gtest/gtest.h>

#include <filesystem>

#include "PrefsFixture.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/files/Cipher.h"
#include "framework/GameDeclarations.h"
#include "framework/GlobalOptions.h"

namespace {

using OptionsStore = PrefsKeysFixture;

// What a fresh store (a new run) reads from the file.
std::string ReadInNewRun(const std::string& name)
{
    // A store built here holds nothing in memory yet, so its answer has to come from the file;
    // that is how the tests see what really reached the disk while their own store is still alive.
    TGlobalOptions options;
    std::string value = "unset";
    EXPECT_TRUE(options.ReadStringParamFromGlobalOptions(name, value));
    return value;
}

TEST_P(OptionsStore, WithoutFileReadsEmptyThenEachWriteRewritesTheWholeFile)
{
    TGlobalOptions options;
    // Starting from "unset" shows that the read assigns the value: a missing file or option must
    // give an empty string and still return true.
    std::string value = "unset";
    EXPECT_TRUE(options.ReadStringParamFromGlobalOptions("MusicVolume", value));
    EXPECT_EQ(value, "");
    EXPECT_FALSE(std::filesystem::exists(PrefsFile("options.dat"))) << "a read writes nothing";

    ASSERT_TRUE(options.WriteStringParamToGlobalOptions("MusicVolume", "70"));
    EXPECT_EQ(ReadInNewRun("MusicVolume"), "70") << "the write created the file";
    EXPECT_EQ(ReadInNewRun("FullScreenMode"), "");
    ASSERT_TRUE(options.WriteStringParamToGlobalOptions("FullScreenMode", "yes"));
    EXPECT_EQ(ReadInNewRun("MusicVolume"), "70");
    EXPECT_EQ(ReadInNewRun("FullScreenMode"), "yes");

    // Reads come from memory once the file has been read.
    std::filesystem::remove(PrefsFile("options.dat"));
    // The file is gone by now, so "yes" can only come from the document this store holds in
    // memory.
    EXPECT_TRUE(options.ReadStringParamFromGlobalOptions("FullScreenMode", value));
    EXPECT_EQ(value, "yes");
    // Reset forgets the document: the next read looks at the (now missing) file.
    options.Reset();
    EXPECT_TRUE(options.ReadStringParamFromGlobalOptions("FullScreenMode", value));
    EXPECT_EQ(value, "");
}

// A store that counts its writes and fails the ones it is told to.
class TCountingOptions : public TGlobalOptions {
public:
    // The attempt is counted before the outcome is decided, so failed writes count too. With Fail
    // set, the && stops before the base call and the disk stays untouched.
    bool SaveToFile(const std::string& fileName, const std::string& text) override
    {
        ++Writes;
        return !Fail && TGlobalOptions::SaveToFile(fileName, text);
    }
    int Writes = 0;
    bool Fail = false;
};

// Each change is one write, whose result the change returns; the store writes nothing when it goes.
TEST_P(OptionsStore, EveryChangeIsOneWriteAndNothingIsWrittenWhenTheStoreGoes)
{
    {
        TCountingOptions options;
        // The volumes 0, 25, 50, 75 and 100 make five changes, hence five writes below.
        for (int volume = 0; volume <= 100; volume += 25)
            ASSERT_TRUE(options.WriteStringParamToGlobalOptions("SoundVolume", std::to_string(volume)));
        EXPECT_EQ(options.Writes, 5);
        EXPECT_EQ(ReadInNewRun("SoundVolume"), "100");
        // Removed while the store is still alive: if its destructor wrote, the file would be back
        // for the check after this scope.
        std::filesystem::remove(PrefsFile("options.dat"));
    }
    EXPECT_FALSE(std::filesystem::exists(PrefsFile("options.dat")));
}

TEST_P(OptionsStore, AFailedWriteReturnsFalseIsReportedOnceAndTheNextWriteStoresAll)
{
    TCountingOptions options;
    options.Fail = true;
    {
        Diagnostics::TCapture capture;
        EXPECT_FALSE(options.WriteStringParamToGlobalOptions("MusicVolume", "60"));
        EXPECT_FALSE(options.WriteStringParamToGlobalOptions("SoundVolume", "30"));
        EXPECT_EQ(options.Writes, 2);
        // Two writes failed in a row, but only the first is reported; the capture spans both so
        // that a second report would be counted.
        EXPECT_EQ(capture.Count(), 1) << capture.Text();
        EXPECT_TRUE(capture.Contains(PrefsFile("options.dat"))) << capture.Text();
    }
    EXPECT_FALSE(std::filesystem::exists(PrefsFile("options.dat")));
    std::string value;
    EXPECT_TRUE(options.ReadStringParamFromGlobalOptions("MusicVolume", value));
    EXPECT_EQ(value, "60") << "the change holds in memory";

    options.Fail = false;
    // Only FullScreenMode changes here, yet the two values whose writes failed must reach the file
    // with it.
    EXPECT_TRUE(options.WriteStringParamToGlobalOptions("FullScreenMode", "no"));
    EXPECT_EQ(ReadInNewRun("MusicVolume"), "60") << "the whole document is written";
    EXPECT_EQ(ReadInNewRun("SoundVolume"), "30");

    // A new run of failures is reported again.
    options.Fail = true;
    Diagnostics::TCapture capture;
    // The successful write above ended the first run of failures, so this failure is reported
    // afresh.
    EXPECT_FALSE(options.WriteStringParamToGlobalOptions("MusicVolume", "65"));
    EXPECT_EQ(capture.Count(), 1) << capture.Text();
}

TEST_P(OptionsStore, FileIsCipherTextWithAKeyAndPlainXmlWithout)
{
    TGlobalOptions options;
    ASSERT_TRUE(options.WriteStringParamToGlobalOptions("SoundVolume", "40"));
    std::string bytes = ReadTestFile(PrefsFile("options.dat"));
    const std::string& key = GameDeclarations().GO_EncryptionKey;
    // An empty key means the bytes are already XML; otherwise they are hex text to be decoded with
    // the same key the store uses.
    std::string xml = key.empty() ? bytes : TCipher_Xtea(key).CodeString(bytes, paDecode, SF_Hex);
    EXPECT_NE(xml.find("<options>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<SoundVolume>40</SoundVolume>"), std::string::npos) << xml;
    // Compares two conditions, so one line serves both parameters: with a key the tag must be
    // absent from the raw bytes, without one it must be present.
    EXPECT_EQ(bytes.find("<options>") == std::string::npos, !key.empty()) << bytes;
}

TEST_P(OptionsStore, FileOfAnotherKeyGivesAnEmptyStoreThatTheFirstWriteReplaces)
{
    std::string other = TCipher_Xtea("AnotherKeyOf22Letters!").CodeString(
        "<?xml version=\"1.0\"?><options><MusicVolume>10</MusicVolume></options>", paEncode, SF_Hex);
    // Read with no key, the cipher text is no XML either.
    WriteTestFile(PrefsFile("options.dat"), other);

    TGlobalOptions options;
    std::string value = "unset";
    {
        Diagnostics::TCapture capture;
        // An unreadable file is reported, but the read still returns true with an empty value,
        // just as for a missing file.
        EXPECT_TRUE(options.ReadStringParamFromGlobalOptions("MusicVolume", value));
        EXPECT_TRUE(capture.Contains("options.dat")) << capture.Text();
    }
    EXPECT_EQ(value, "");
    ASSERT_TRUE(options.WriteStringParamToGlobalOptions("SoundVolume", "55"));
    EXPECT_EQ(ReadInNewRun("SoundVolume"), "55");
    // The 10 stored under the other key is not carried over: the first write replaced that file
    // entirely.
    EXPECT_EQ(ReadInNewRun("MusicVolume"), "");
}

TEST_P(OptionsStore, WriteIntoReadOnlyFolderFailsAndKeepsTheOldFileByteForByte)
{
    {
        TGlobalOptions options;
        ASSERT_TRUE(options.WriteStringParamToGlobalOptions("MusicVolume", "70"));
    }
    ExpectWriteRefused("options.dat", [] {
        Diagnostics::TCapture capture;
        {
            // The inner scope destroys the store while the capture is still listening, so a report
            // made on destruction would raise the count above 1.
            TGlobalOptions options;
            if (options.WriteStringParamToGlobalOptions("MusicVolume", "20"))
                return false;
        }
        return capture.Count() == 1 && capture.Contains("options.dat");
    });
}

// Runs each of the six tests above once per key setting, twelve in all; KeysName supplies the
// suffix of the test names.
INSTANTIATE_TEST_SUITE_P(Keys, OptionsStore, testing::Values(TKeys::Demo, TKeys::Empty), KeysName);

}  // namespace
