#pragma once
// The player's saved list (Quorix.xpl) as the whole-program tests make and
// read it: an earlier session that saves one song, and a long list made of
// that song's record repeated, which the player reads in for seconds.

#include "tests/program/ProgramTest.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace quorix::test {

class SavedListTest : public ProgramTest {
protected:
    static uint32_t U32At(const std::string& bytes, size_t at)
    {
        uint32_t value = 0;
        std::memcpy(&value, bytes.data() + at, sizeof value);
        return value;
    }
    static void PutU32(std::string& bytes, size_t at, uint32_t value) { std::memcpy(bytes.data() + at, &value, sizeof value); }
    // The count of songs an XPL file holds.
    static constexpr size_t kCountAt = 28;

    // The list of an earlier session, as saved; the settings file is taken
    // away, so that the end has to write it anew.
    std::string EarlierSession()
    {
        Start({Song("Kept", 30).string()});
        EXPECT_TRUE(WaitTitle("Tester - Kept"));
        EXPECT_TRUE(player->Terminate()) << "the earlier session did not end";
        std::filesystem::remove(home.Path() / "quorix.cfg");
        return ReadBytes(home.Path() / "Quorix.xpl");
    }

    // The earlier session's one song, saved that many times, none playing.
    static std::string Repeated(const std::string& one, uint32_t times)
    {
        constexpr size_t kHeader = 72;
        const size_t songs = kHeader + U32At(one, 12) + U32At(one, 20);
        const uint32_t length = U32At(one, 24);
        std::string list = one.substr(0, songs);
        list.reserve(songs + static_cast<size_t>(length) * times);
        for (uint32_t i = 0; i < times; ++i)
            list.append(one, songs, length);
        PutU32(list, 24, length * times);
        PutU32(list, 28, times);
        PutU32(list, 36, static_cast<uint32_t>(-1));
        return list;
    }
};

}  // namespace quorix::test
