// The user's close while the songs of a huge XPL list go into the playlist,
// wherever the list came from: the close button and Alt+F4 end the player at
// once, as they do while any other list is read, with its settings written.

#include "tests/program/ProgramTest.h"

#include <cstring>

namespace {

using namespace quorix::test;
using namespace std::chrono_literals;

enum class From { GivenAtStart, HandedOver, SavedList };
enum class Close { CloseButton, AltF4 };

struct CloseCase {
    const char* name;
    From from;
    Close close;
};

void PrintTo(const CloseCase& c, std::ostream* out) { *out << c.name; }

// Where the fields of an XPL file's header lie, and how long the header is.
constexpr size_t kHeaderSize = 72;
constexpr size_t kFormatLengthAt = 20;
constexpr size_t kSongLengthAt = 24;
constexpr size_t kCountAt = 28;

uint32_t Field(const std::string& bytes, size_t at)
{
    uint32_t value = 0;
    std::memcpy(&value, bytes.data() + at, sizeof value);
    return value;
}

void PutField(std::string& bytes, size_t at, uint32_t value) { std::memcpy(bytes.data() + at, &value, sizeof value); }

class CloseDuringApply : public ProgramTest, public testing::WithParamInterface<CloseCase> {
protected:
    // The list of an earlier session of one song, as the player saved it,
    // with its one song record repeated: far more songs than the player
    // puts into its list within any close here.
    std::string HugeList()
    {
        Start({Song("Kept", 30).string()});
        EXPECT_TRUE(WaitTitle("Tester - Kept"));
        EXPECT_TRUE(player->Terminate()) << "the earlier session did not end";
        std::filesystem::remove(home.Path() / "quorix.cfg");
        const std::string saved = ReadBytes(home.Path() / "Quorix.xpl");
        if (saved.size() < kHeaderSize || Field(saved, kCountAt) != 1) {
            ADD_FAILURE() << "the earlier session did not save its one song";
            return {};
        }
        constexpr uint32_t kSongs = 400000;
        const size_t songsAt = kHeaderSize + Field(saved, kFormatLengthAt);
        const std::string record = saved.substr(songsAt, Field(saved, kSongLengthAt));
        std::string huge = saved.substr(0, songsAt);
        huge.reserve(songsAt + record.size() * kSongs);
        for (uint32_t i = 0; i < kSongs; ++i)
            huge += record;
        PutField(huge, kSongLengthAt, static_cast<uint32_t>(record.size() * kSongs));
        PutField(huge, kCountAt, kSongs);
        return huge;
    }
};

TEST_P(CloseDuringApply, EndsThePlayerAndWritesTheSettings)
{
    const CloseCase& c = GetParam();
    const std::string huge = HugeList();
    ASSERT_FALSE(huge.empty());
    const std::filesystem::path given = music.Path() / "Huge.xpl";
    switch (c.from) {
    case From::GivenAtStart:
        WriteBytes(given, huge);
        Start({given.string()});
        break;
    case From::HandedOver: {
        WriteBytes(given, huge);
        Start({"-no_default_xpl"});
        Child second = StartAgain({given.string()});
        EXPECT_TRUE(second.WaitExit()) << "the second start did not end";
        break;
    }
    case From::SavedList:
        WriteBytes(home.Path() / "Quorix.xpl", huge);
        Start();
        break;
    }
    // The file is read whole within a moment; putting its songs into the
    // list goes on for far longer than this.
    std::this_thread::sleep_for(3s);

    switch (c.close) {
    case Close::CloseButton: Click(kCloseButton); break;
    case Close::AltF4:
        FocusMainWindow();
        screen->Chord("alt", "F4");
        break;
    }
    EXPECT_TRUE(player->WaitExit(60s)) << "the close was dropped";
    EXPECT_TRUE(std::filesystem::exists(home.Path() / "quorix.cfg")) << "the settings were not written";
}

INSTANTIATE_TEST_SUITE_P(Closes, CloseDuringApply,
                         testing::Values(CloseCase{"CloseButtonOnAListGivenAtStart", From::GivenAtStart, Close::CloseButton},
                                         CloseCase{"AltF4OnAListGivenAtStart", From::GivenAtStart, Close::AltF4},
                                         CloseCase{"CloseButtonOnAListHandedOver", From::HandedOver, Close::CloseButton},
                                         CloseCase{"AltF4OnAListHandedOver", From::HandedOver, Close::AltF4},
                                         CloseCase{"CloseButtonOnTheSavedList", From::SavedList, Close::CloseButton},
                                         CloseCase{"AltF4OnTheSavedList", From::SavedList, Close::AltF4}),
                         [](const testing::TestParamInfo<CloseCase>& info) { return info.param.name; });

}  // namespace
