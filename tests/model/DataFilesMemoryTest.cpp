// An allocation that fails while a data file is read refuses that file with one line naming it; the
// failure never reaches the caller (the game's loop would end the game).
#include <gtest/gtest.h>

#include <string>

#include "foundation/core/Diagnostics.h"
#include "foundation/files/ResourceReader.h"
#include "foundation/storage/XMLStorage.h"
#include "model/DataFiles.h"
#include "model/Participants.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/TestSupport.h"

namespace data_files_memory_test {

constexpr const char* kParticipants = R"(<participants>
  <participant name="ann" caption="Ann" age="27" type="client" slot="1" categories="music;art"/>
  <participant name="eve" type="ideal_match" open_categories="art"/>
</participants>)";

// Reads the file with the n-th allocation failing, for every n the read reaches after the file is
// opened: whatever the read
// gives, nothing escapes, and a refused file is one line naming it. Whether some failure was said
// as a lack of memory.
template <class TRead>
bool EveryFailureRefusesTheFile(const std::string& file, TRead read)
{
    // Opening the file is left out: its few small allocations failing are said by the opener.
    const long before = g_testAllocations.load();
    ResourceReader::GetStreamForFile(file, true);
    const long opening = g_testAllocations.load() - before;
    bool saidMemory = false;
    for (long at = opening + 1;; ++at) {
        Diagnostics::TCapture capture;
        bool read_ok = false;
        g_testFailingAllocation = at;
        EXPECT_NO_THROW(read_ok = read()) << "allocation " << at;
        const bool failed = g_testFailingAllocation.exchange(0) == 0;
        if (!failed) {
            EXPECT_TRUE(read_ok) << capture.Text();
            return saidMemory;
        }
        if (!read_ok) {
            EXPECT_EQ(capture.Count(), 1) << "allocation " << at << "\n" << capture.Text();
            EXPECT_TRUE(capture.Contains(file)) << "allocation " << at << "\n" << capture.Text();
        }
        saidMemory = saidMemory || capture.Contains(file + ": not enough memory to read it");
        if (at > 100000) {
            ADD_FAILURE() << "the read never ends";
            return saidMemory;
        }
    }
}

TEST(DataFilesMemory, AFailedAllocationWhileReadingRefusesTheFileWithOneLine)
{
    TTempDir dir;
    const std::string file = dir.File("participants.ini");
    ASSERT_TRUE(WriteTestFile(file, kParticipants));
    EXPECT_TRUE(EveryFailureRefusesTheFile(file, [&] { return DataFiles::ReadDataFile(file) != nullptr; }));
    EXPECT_TRUE(EveryFailureRefusesTheFile(file, [&] { return XMLStorage::CreateStorage()->LoadFromFile(file); }));
    EXPECT_TRUE(EveryFailureRefusesTheFile(file, [&] {
        auto participants = TAbstractObject::Create<TParticipantCollection>();
        return DataFiles::LoadFromFile(*participants, file);
    }));
}

}  // namespace data_files_memory_test
