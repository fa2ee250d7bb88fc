/*
 * Checks that the address history survives a save and a reload, and that a section the loader
 * cannot use gives an empty list, each test working on a database that SetUp puts behind
 * GDatabaseMgr.
 */
#include "dialogs/URLHistory.h"

#include "runtime/files/DatabaseMgr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class URLHistoryTest : public testing::Test {
protected:
    void SetUp() override { GDatabaseMgr = &database; }
    void TearDown() override { GDatabaseMgr = nullptr; }

    static std::vector<std::string> Loaded()
    {
        CNamedStringList history;
        LoadURLHistory(history);
        std::vector<std::string> urls;
        for (int i = 0; i < history.GetCount(); ++i)
            urls.push_back(history.GetAt(i).GetString());
        return urls;
    }
    void WriteSection(const std::vector<LONG>& words)
    {
        database.ClearSection("URL");
        CArchive archive(database.GetSection("URL", true), CArchive::store);
        for (LONG word : words)
            archive << word;
        // Closing flushes what the archive still buffers; the section must be complete before
        // Loaded() reads it.
        archive.Close();
    }

    DatabaseMgr database;
};

TEST_F(URLHistoryTest, KeepsTheAddressesInOrderAcrossSaves)
{
    EXPECT_TRUE(Loaded().empty()) << "no section yet";
    CNamedStringList history;
    history.AddIfAbsent("http://one.example:8000");
    history.AddIfAbsent("icy://two.example:8010");
    SaveURLHistory(history);
    // A second save has to replace the section: appending would give four addresses.
    SaveURLHistory(history);
    EXPECT_EQ(Loaded(), (std::vector<std::string>{"http://one.example:8000", "icy://two.example:8010"}));
}

TEST_F(URLHistoryTest, AForeignOrDamagedSectionIsAnEmptyHistory)
{
    WriteSection({107, 1});
    EXPECT_TRUE(Loaded().empty()) << "another tag";
    // The data ends right after the count, so no entry can be read.
    WriteSection({108, 1000000});
    EXPECT_TRUE(Loaded().empty()) << "fewer entries than counted";
}

}  // namespace
