#include "app/window/CaptionScroll.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The characters of UTF-8 text, each as its bytes: one begins at every byte that does not continue another.
std::vector<std::string> Characters(const std::string& text)
{
    std::vector<std::string> characters;
    for (const char byte : text) {
        if ((static_cast<unsigned char>(byte) & 0xC0) != 0x80 || characters.empty())
            characters.emplace_back();
        characters.back() += byte;
    }
    return characters;
}

// Each step turns the title by one whole character; after the last
// character has gone round, the title stands as it began and the turn starts over.
TEST(CaptionScroll, EachStepTurnsTheTitleByOneWholeCharacter)
{
    const char* const titles[] = {
        "Кино - Группа крови и звезда по имени Солнце *** ",
        "宇多田ヒカル - 花束を君に *** ",
        "Clef \xF0\x9D\x84\x9E and \xF0\x9F\x8E\xB5 - Outside the plane *** ",
        "Plain ASCII title *** ",
    };
    for (const char* title : titles) {
        SCOPED_TRACE(title);
        const std::vector<std::string> characters = Characters(title);
        const size_t count = characters.size();
        int position = 0;
        for (size_t step = 0; step < 2 * (count + 1); ++step) {
            const size_t turn = step % (count + 1);
            std::string expected;
            for (size_t i = 0; i < count; ++i)
                expected += characters[(turn + i) % count];
            ASSERT_EQ(std::string(NextCaption(title, position).GetString()), expected) << "step " << step;
        }
    }
}

TEST(CaptionScroll, APositionPastAShorterTitleStartsOver)
{
    int position = 40;
    EXPECT_EQ(std::string(NextCaption("Кино *** ", position).GetString()), "Кино *** ");
    EXPECT_EQ(position, 1);
    EXPECT_EQ(std::string(NextCaption("Кино *** ", position).GetString()), "ино *** К");
}

}  // namespace
