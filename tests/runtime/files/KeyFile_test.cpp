/*
 * Checks CKeyFile, which reads sections of "key = value" lines and finds entries by "Section|Key"
 * paths without regard to case. The tests load a text or a small file and then read back values,
 * creation order, iteration order and the list of prepared entries that the file did not supply.
 * With false as the second load argument, keys that were not prepared beforehand are skipped
 * instead of created.
 */
#include "runtime/files/KeyFile.h"

#include "tests/TestHome.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

namespace {

// Copies the list into a vector so that a whole result compares in one step. GetNext returns the
// item at pos and moves pos on; a null pos ends the loop, so an empty list gives an empty vector.
std::vector<std::string> Missing(const CKeyFile& file, bool sorted)
{
    CStringList list;
    file.ListMissing(list, sorted);
    std::vector<std::string> paths;
    for (POSITION pos = list.GetHeadPosition(); pos;)
        paths.push_back(list.GetNext(pos).GetString());
    return paths;
}

}  // namespace

TEST(KeyFile, LineForms)
{
    CKeyFile file;
    // The first equals sign splits key from value, so "a=b = c" stays whole. Blanks are trimmed
    // before an enclosing pair of quotes is removed, which is why " spaced " keeps its inner
    // blanks. A header without its closing bracket is read as an ordinary key.
    ASSERT_TRUE(file.LoadFromText("before = ignored\n"
                                  "[Main]\r\n"
                                  "  plain   =  some value  \n"
                                  "eq = a=b = c\n"
                                  "quoted = \" spaced \"\n"
                                  "onequote = \"\n"
                                  "startquote = \"open\n"
                                  "tabbed = a\tb\n"
                                  "#comment = not an entry\n"
                                  "[broken = bracket\n"
                                  "no equals sign here\n"
                                  "number = -42xyz\n",
                                  true, true));
    const struct {
        const char* path;
        const char* value;
    } cases[] = {
        {"Main|plain", "some value"},     {"Main|eq", "a=b = c"},          {"Main|quoted", " spaced "},
        {"Main|onequote", ""},            {"Main|startquote", "\"open"},   {"Main|tabbed", "ab"},
        {"Main|[broken", "bracket"},      {"mAIN|PLAIN", "some value"},    {"Main|#comment", ""},
        {"Main|before", ""},              {"Main|no equals sign here", ""}};
    // FindEntry gives an entry even for a miss, so an empty value alone cannot tell a miss from an
    // empty entry. The HasKey checks below make that difference.
    for (const auto& c : cases)
        EXPECT_EQ(file.FindEntry(c.path)->GetValue(), c.value) << c.path;
    EXPECT_FALSE(file.HasKey("Main|#comment"));
    EXPECT_FALSE(file.HasKey("Main|before"));
    EXPECT_TRUE(file.HasKey("MAIN|[BROKEN"));
    // Reading the number stops at the first character that is no digit.
    EXPECT_EQ(file.FindEntry("Main|number")->GetInt(), -42);

    // Case is folded by characters, not bytes.
    file.LoadFromText("[GR\xC3\x96\xC3\x9F" "E]\n\xC3\x84rger = viel\n", true, true);
    // The capital and small umlauts are two bytes each in UTF-8 and must still match. The literals
    // are split before the letter E because the hex escape would otherwise take it as one more
    // digit.
    EXPECT_EQ(file.FindEntry("gr\xC3\xB6\xC3\x9F" "e|\xC3\xA4RGER")->GetValue(), "viel");
}

TEST(KeyFile, DuplicatesContinueAndOverwrite)
{
    CKeyFile file;
    file.LoadFromText("[A]\nx=1\ny=2\n[B]\nz=3\n[a]\nX=4\nw=5\n", true, true);
    EXPECT_EQ(file.FindEntry("A|x")->GetValue(), "4");
    // Overwriting keeps the number of the first appearance, and the count runs on across sections:
    // x is 0, y is 1, z is 2, and w, added when section A is reopened, is 3.
    EXPECT_EQ(file.FindEntry("A|x")->GetOrder(), 0);
    EXPECT_EQ(file.FindEntry("a|w")->GetOrder(), 3);
    DWORD position = 0;
    ASSERT_TRUE(file.BeginIteration(position));
    // A second iteration is refused while one is running, and the first goes on undisturbed.
    EXPECT_FALSE(file.BeginIteration(position));
    std::vector<std::string> paths;
    do {
        for (int i = 0; i < file.GetEntryCount(position); ++i) {
            CString path;
            ASSERT_TRUE(file.GetEntryPath(position, i, path));
            paths.push_back(path.GetString());
        }
    } while (file.Next(position));
    file.EndIteration();
    // w follows y although z was read earlier, because iteration goes section by section. The
    // paths keep the spelling seen first, "A" and "x", not "a" and "X".
    EXPECT_EQ(paths, (std::vector<std::string>{"A|x", "A|y", "A|w", "B|z"}));
}

TEST(KeyFile, MissesGiveEmptyEntries)
{
    CKeyFile file;
    file.LoadFromText("[S]\nk=v\n[]\nhidden=1\n", true, true);
    // The last path misses although the text has hidden=1 under an empty header: entries there are
    // not found by path.
    for (const char* path : {"S", "S|", "|k", "S|nokey", "Other|k", "|hidden"}) {
        CKeyFileEntry* entry = file.FindEntry(path);
        EXPECT_EQ(entry->GetValue(), "") << path;
        EXPECT_FALSE(file.HasKey(path)) << path;
        // A caller writing into a miss must not change what the next miss reads.
        entry->SetText("scribbled");
    }
    EXPECT_EQ(file.FindEntry("nothing")->GetValue(), "");
    EXPECT_EQ(file.FindEntry("S|k")->GetValue(), "v");
}

TEST(KeyFile, PreparedKeysReportWhatTheFileLacks)
{
    const std::string path = (quorix::test::Home() / "template.cfg").string();
    std::ofstream(path) << "[Head]\nName = Export\nextra = ignored\n[Tail]\nCount = 7\n";

    CKeyFile file;
    // Entries made before the load say which keys are wanted, and a value set here remains if the
    // file lacks the key. Count therefore changes from 1 to 7, while Date keeps its text.
    file.GetOrAddEntry("Tail|Count", false)->SetInt(1);
    file.GetOrAddEntry("Head|Date", false)->SetText("<Unknown>");
    file.GetOrAddEntry("Head|Name", false);
    file.GetOrAddEntry("Tail|Zero", false);
    ASSERT_TRUE(file.LoadFromFile(path.c_str(), false, true));
    EXPECT_EQ(file.FindEntry("Tail|Count")->GetInt(), 7);
    EXPECT_EQ(file.FindEntry("Head|Name")->GetValue(), "Export");
    EXPECT_EQ(file.FindEntry("Head|Date")->GetValue(), "<Unknown>");
    EXPECT_FALSE(file.HasKey("Head|extra"));
    // Date was created before Zero, yet Zero comes first: the sorted list goes by section, and
    // Tail was the first section created.
    EXPECT_EQ(Missing(file, true), (std::vector<std::string>{"Tail|Zero", "Head|Date"}));
    // Both names are four bytes long, so creation order decides.
    EXPECT_EQ(Missing(file, false), (std::vector<std::string>{"Tail|Zero", "Head|Date"}));

    CKeyFile copy;
    // The copy also takes over which entries were missing, not just their values.
    copy.Assign(file);
    EXPECT_EQ(copy.GetFilePath(), path.c_str());
    EXPECT_EQ(copy.FindEntry("Tail|Count")->GetValue(), "7");
    EXPECT_EQ(Missing(copy, true), Missing(file, true));
}

TEST(KeyFile, UnsortedMissingListGoesByNameLength)
{
    CKeyFile file;
    file.GetOrAddEntry("Longer|a", false);
    file.GetOrAddEntry("S|b", false);
    file.GetOrAddEntry("Longer|c", false);
    // S was created second but has the shorter section name, so it goes first; equal lengths keep
    // creation order.
    EXPECT_EQ(Missing(file, false), (std::vector<std::string>{"S|b", "Longer|a", "Longer|c"}));
    EXPECT_EQ(Missing(file, true), (std::vector<std::string>{"Longer|a", "Longer|c", "S|b"}));
}

TEST(KeyFile, LoadFailuresAndCreateClear)
{
    CKeyFile file;
    file.LoadFromText("[S]\nk=v\n", true, true);
    const std::string home = quorix::test::Home().string();
    // A failed load already records the path it was asked for but leaves the earlier entries
    // alone. An empty file counts as a failure too.
    EXPECT_FALSE(file.LoadFromFile((home + "/absent.lng").c_str(), true, true));
    EXPECT_EQ(file.GetFilePath(), (home + "/absent.lng").c_str());
    std::ofstream(home + "/empty.lng").close();
    EXPECT_FALSE(file.LoadFromFile((home + "/empty.lng").c_str(), true, true));
    EXPECT_EQ(file.FindEntry("S|k")->GetValue(), "v");

    CKeyFile empty;
    // True here means that the text was read, not that an entry was filled: k was never prepared,
    // so it is skipped.
    EXPECT_TRUE(empty.LoadFromText("[S]\nk=v\n", false, true));
    EXPECT_FALSE(empty.HasKey("S|k"));
    file.Clear();
    EXPECT_FALSE(file.HasKey("S|k"));
    EXPECT_EQ(file.GetFilePath(), "");
}
