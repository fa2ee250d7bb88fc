/*
 * Checks the registry helpers by writing a file type registration below SOFTWARE\Classes and
 * reading it back value by value. Mp3Type supplies the registration, SetDefault plants what an
 * earlier owner may have left, and Query turns a missing key or value into a marker text so that
 * tables can compare plain strings. Whatever a test wants to find already in place has to be
 * planted before WriteFileTypeClass runs.
 */
#include "runtime/files/RegistryHelpers.h"

#include "platform/win32/kernel/Error.h"

#include <gtest/gtest.h>

namespace {

// Two different markers keep an absent key apart from a key that lacks the value.
CString Query(const CString& subKey, const CString& name)
{
    HKEY key = RegOpenKeyRW(HKEY_LOCAL_MACHINE, "SOFTWARE\\Classes\\" + subKey, false);
    if (!key)
        return "<no key>";
    CString text;
    const bool found = RegQueryStringValue(key, name, text);
    RegCloseKeyChecked(key);
    return found ? text : CString("<no value>");
}

// An empty text creates the key without a default value. A failed ASSERT leaves just this helper,
// not the test that called it.
void SetDefault(const CString& subKey, const CString& text)
{
    HKEY key = RegCreateKeyRW(HKEY_LOCAL_MACHINE, "SOFTWARE\\Classes\\" + subKey);
    ASSERT_NE(key, nullptr);
    if (!text.IsEmpty())
        RegSetStringValue(key, "", text);
    RegCloseKeyChecked(key);
}

FileTypeClass Mp3Type()
{
    FileTypeClass type;
    type.strExtension = ".mp3";
    type.strContentType = "audio/mpeg";
    type.strPerceivedType = "audio";
    type.strProgID = "Quorix.AudioFile";
    type.strDescription = "Quorix Audio File";
    type.strVerb = "Play";
    type.strProgram = "/opt/quorix/quorix";
    type.strArguments = "\"%1\"";
    type.strDDECommand = "[play(\"%1\")]";
    type.strIconFile = "/opt/quorix/quorix";
    type.nIconIndex = 3;
    type.bMakeDefault = true;
    return type;
}

TEST(RegistryHelpers, FileTypeClassLayout)
{
    ASSERT_TRUE(WriteFileTypeClass(Mp3Type()));
    // The extension key points to the ProgID, whose key holds the description, icon and verb. The
    // icon value joins file, comma and index; the command quotes the program, as its path may hold
    // blanks, and adds the arguments as given.
    const struct {
        const char* key;
        const char* name;
        const char* value;
    } cases[] = {
        {".mp3", "", "Quorix.AudioFile"},
        {".mp3", "Content Type", "audio/mpeg"},
        {".mp3", "PerceivedType", "audio"},
        {".mp3", "Quorix.ProgIDBackup", "<no value>"},
        {"Quorix.AudioFile", "", "Quorix Audio File"},
        {"Quorix.AudioFile\\DefaultIcon", "", "/opt/quorix/quorix,3"},
        {"Quorix.AudioFile\\Shell", "", "Play"},
        {"Quorix.AudioFile\\Shell\\Play\\Command", "", "\"/opt/quorix/quorix\" \"%1\""},
        {"Quorix.AudioFile\\Shell\\Play\\DDEExec", "", "[play(\"%1\")]"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Query(c.key, c.name), c.value) << c.key << " : " << c.name;

    HKEY key = RegOpenKeyRW(HKEY_LOCAL_MACHINE, "SOFTWARE\\Classes\\Quorix.AudioFile", false);
    ASSERT_NE(key, nullptr);
    DWORD type = 0;
    BYTE flags[4] = {};
    DWORD size = sizeof flags;
    ASSERT_EQ(RegQueryValueExA(key, "BrowserFlags", nullptr, &type, flags, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_DWORD);
    // A REG_DWORD is stored with its low byte first, so the value 8 shows in the first byte.
    EXPECT_EQ(flags[0], 8);
    RegCloseKeyChecked(key);

    // The nested keys go with the tree, so the query below meets no key rather than no value.
    EXPECT_TRUE(RegDeleteKeyTree(HKEY_LOCAL_MACHINE, "SOFTWARE\\Classes\\Quorix.AudioFile"));
    EXPECT_EQ(Query("Quorix.AudioFile\\Shell\\Play\\Command", ""), "<no key>");
    // Query returns right after its failed open, so the result recorded last is still that of the
    // open.
    EXPECT_EQ(GetLastRegistryResult(), ERROR_FILE_NOT_FOUND);
}

TEST(RegistryHelpers, EarlierOwnerIsKeptOnlyWhenItIsAnother)
{
    // An owner is backed up only if it is another ProgID. The second one differs from our own in
    // case alone and counts as the same; an empty one leaves nothing to keep.
    const struct {
        const char* owner;
        const char* backup;
    } cases[] = {{"Other.Player", "Other.Player"}, {"quorix.audiofile", "<no value>"}, {"", "<no value>"}};
    for (const auto& c : cases) {
        // Without this, the backup written in the first round would still be there in the second,
        // which expects none. The result is ignored because the key need not exist yet.
        RegDeleteKeyTree(HKEY_LOCAL_MACHINE, "SOFTWARE\\Classes\\.mp3");
        SetDefault(".mp3", c.owner);
        ASSERT_TRUE(WriteFileTypeClass(Mp3Type()));
        EXPECT_EQ(Query(".mp3", "Quorix.ProgIDBackup"), c.backup) << c.owner;
        EXPECT_EQ(Query(".mp3", ""), "Quorix.AudioFile");
    }
}

TEST(RegistryHelpers, DefaultVerbLeftAloneWithoutMakeDefault)
{
    SetDefault("Quorix.AudioFile\\Shell", "Enqueue");
    FileTypeClass type = Mp3Type();
    type.bMakeDefault = false;
    ASSERT_TRUE(WriteFileTypeClass(type));
    // The default verb stays Enqueue, yet the Play verb is still written with its command.
    EXPECT_EQ(Query("Quorix.AudioFile\\Shell", ""), "Enqueue");
    EXPECT_EQ(Query("Quorix.AudioFile\\Shell\\Play\\Command", ""), "\"/opt/quorix/quorix\" \"%1\"");
    EXPECT_EQ(Query("Quorix.AudioFile\\Shell\\Play\\DDEExec", ""), "[play(\"%1\")]");
}

TEST(RegistryHelpers, LongValuesAreCutToTheBuffer)
{
    HKEY key = RegCreateKeyRW(HKEY_CURRENT_USER, "Software\\Quorix");
    ASSERT_NE(key, nullptr);
    ASSERT_TRUE(RegSetStringValue(key, "Short", "text"));
    // 300 characters are more than the helper's buffer holds, so reading them back fails.
    ASSERT_TRUE(RegSetStringValue(key, "Long", CString(std::string(300, 'x'))));
    CString text;
    EXPECT_TRUE(RegQueryStringValue(key, "Short", text));
    EXPECT_EQ(text, "text");
    EXPECT_FALSE(RegQueryStringValue(key, "Long", text));
    // Has to be read before the next query, which records its own result.
    EXPECT_EQ(GetLastRegistryResult(), ERROR_MORE_DATA);
    EXPECT_FALSE(RegQueryStringValue(key, "Absent", text));
    EXPECT_TRUE(RegCloseKeyChecked(key));
}

}  // namespace
