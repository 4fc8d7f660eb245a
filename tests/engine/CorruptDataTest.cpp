// Damaged data files the engine reads: images with flipped bits, and the demo title's enciphered
// files as the build stages them, cut short and with flipped bits. Reading them fails by result,
// never by a crash.
#include <gtest/gtest.h>

#include <filesystem>

#include "EngineFakes.h"
#include "ResourceTestSupport.h"
#include "engine/ImageDecoders.h"
#include "foundation/objects/ClassRegistry.h"
#include "foundation/core/Error.h"
#include "foundation/objects/FoundationClasses.h"
#include "foundation/objects/PersistObject.h"
#include "foundation/storage/XMLStorage.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

TEST(DamagedImages, EveryFlippedBitDecodesWholeOrFails)
{
    ImageFile::TPixels picture = SolidImage(24, 16, 4, {10, 200, 30, 128});
    for (std::size_t i = 0; i < picture.Data.size(); ++i)
        picture.Data[i] = static_cast<unsigned char>(i * 7);
    TDecodedImage color;
    ASSERT_TRUE(DecodeJpeg(ImageFile::EncodeJpeg(SolidImage(24, 16, 3, {9, 99, 199}), 100), color));
    const struct {
        const char* kind;
        std::string bytes;
        bool (*decode)(std::string_view, TDecodedImage&);
    } files[] = {{"png", ImageFile::EncodePng(picture), DecodePng}, {"jpeg", ImageFile::EncodeJpeg(SolidImage(24, 16, 3, {9, 99, 199}), 100), DecodeJpeg}};
    for (const auto& file : files) {
        for (const TDamagedFile& damaged : BitFlippedCopies(file.bytes)) {
            TDecodedImage decoded;
            if (file.decode(damaged.bytes, decoded)) {
                EXPECT_TRUE(decoded.Width > 0 && decoded.Width <= ImageMaxSide && decoded.Height > 0 &&
                            decoded.Height <= ImageMaxSide)
                    << file.kind << ", " << damaged.name;
                EXPECT_EQ(decoded.Pixels.size(), static_cast<std::size_t>(decoded.Width) * decoded.Height)
                    << file.kind << ", " << damaged.name;
            }
            // The damaged image as the mask of a pair of files.
            TDecodedImage masked = color;
            ApplyOpacityMask(decoded, masked);
        }
    }
}

// Stands in for the title's game class, which lives in the program.
class TDemoStandIn : public TPersistObject, public TRecordingGame {};

// The staged files written as hexadecimal digits: the enciphered ones.
std::vector<fs::path> EncipheredDemoFiles()
{
    std::vector<fs::path> files;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(VELMORA_TEST_APP_DIR "/data/ini", ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string bytes = ReadTestFile(it->path().string());
        if (it->is_regular_file() && !bytes.empty() &&
            bytes.find_first_not_of("0123456789ABCDEFabcdef\r\n") == std::string::npos)
            files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

class DemoData : public EngineFixture {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        GeneralClasses::ResetRegistry();
        RegisterFoundationClasses();
        GeneralClasses::AddClass<TDemoStandIn>("Game");
        XMLStorage::Initialize();
        m_engine = TEngine::CreateEngine(Platform());
    }
    void TearDown() override
    {
        m_engine->Done();
        XMLStorage::ClearOutStorageCache();
        GeneralClasses::ResetRegistry();
        EngineFixture::TearDown();
    }

    // The root element of the file as the engine reads definitions; nothing when it does not parse.
    IHierStoragePtr Read(const std::string& file)
    {
        try {
            return XMLStorage::CreateStorageFromUTF8(m_engine->LoadCryptFile(file, INI_EncryptionKey));
        } catch (const Exception&) {
            return nullptr;
        }
    }

    TTempDir m_dir;
    std::shared_ptr<TEngine> m_engine;
};

TEST_F(DemoData, DamagedEncipheredFilesFailWithoutACrash)
{
    // A build of the tests alone (the sanitizer pass) stages no data.
    if (!fs::is_directory(VELMORA_TEST_APP_DIR "/data/ini"))
        GTEST_SKIP() << "no demo data staged in " VELMORA_TEST_APP_DIR;
    const std::vector<fs::path> files = EncipheredDemoFiles();
    ASSERT_GE(files.size(), 2u) << "the demo data is staged in " VELMORA_TEST_APP_DIR;
    for (const fs::path& file : files) {
        const std::string bytes = ReadTestFile(file.string());
        const IHierStoragePtr whole = Read(file.string());
        ASSERT_TRUE(whole && !whole->GetName().empty()) << file;
        const bool isGame = whole->GetName() == "game";

        std::vector<TDamagedFile> damaged = TruncatedCopies(bytes);
        for (TDamagedFile& flipped : BitFlippedCopies(bytes))
            damaged.push_back(std::move(flipped));
        const std::string copy = m_dir.File(file.filename().string());
        for (const TDamagedFile& d : damaged) {
            ASSERT_TRUE(WriteTestFile(copy, d.bytes));
            if (const IHierStoragePtr root = Read(copy))
                root->GetElementCount("");
            m_engine->LoadResources(copy, "demo", lm_Synchronous);
            if (isGame) {
                const auto engine = TEngine::CreateEngine(Platform());
                engine->Init(copy);
                engine->Done();
            }
        }
    }
}

}  // namespace
