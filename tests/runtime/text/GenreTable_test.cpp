/*
 * Checks that translating the genre table cuts names to 64 bytes without splitting a character and
 * sorts the table again.
 */
#include "runtime/text/GenreTable.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

TEST(GenreTable, TranslationCutsLongNamesAndResorts)
{
    // A copy of its own: the table is translated in place below, and this copy supplies the names
    // that restore it at the end.
    const std::vector<GenreRecord> english = GetGenreTable();
    ASSERT_EQ(english.size(), static_cast<size_t>(kGenreCount));
    for (size_t i = 1; i < english.size(); ++i)
        EXPECT_LE(english[i - 1].displayName.CompareNoCase(english[i].displayName), 0);

    // Two-byte characters: the cut must not split one.
    TranslateGenreTable([](const char* key) {
        // 80 bytes go in and 64 stay. The leading zeros sort before the é of the other names, so
        // genre 0 must come first.
        if (std::string(key) == "Blues")
            return CString(std::string(20, '0') + std::string(60, 'a'));
        std::string name = "\xC3\xA9" + std::string(key) + "x";
        for (int i = 0; i < 35; ++i)
            name += "\xC3\xA9";
        return CString(name);
    });
    EXPECT_EQ(GetGenreName(0), CString(std::string(20, '0') + std::string(44, 'a')));
    // "é", "Rock" and "x" take 7 bytes, so byte 64 lies inside a character.
    const CString rock = GetGenreName(17);
    EXPECT_EQ(rock.GetLength(), 63);
    EXPECT_EQ(rock.Left(7), "\xC3\xA9Rockx");
    EXPECT_EQ(GetGenreTable().front().number, 0);

    std::map<std::string, CString> names;
    for (const GenreRecord& record : english)
        names[record.languageKey] = record.displayName;
    TranslateGenreTable([&names](const char* key) { return names[key]; });
    EXPECT_EQ(GetGenreName(147), "Synthpop");
    EXPECT_EQ(GetGenreName(14), "R & B");
}

}  // namespace
