/*
 * Runs a table of addresses through LocalPathOfFileUri and IsFileUri and checks the decoded path,
 * the reason for a refusal and the scheme test row by row. A row with a null path expects a
 * refusal, and its third column holds the reason; a row with a path leaves that column empty, so
 * success must give no reason.
 */
#include "runtime/files/FileUri.h"

#include <gtest/gtest.h>

namespace {

TEST(FileUri, NamesTheLocalFileAtItsDecodedPathOrSaysWhyNot)
{
    const struct {
        const char* uri;
        const char* path;  // nullptr: no local file
        const char* why = "";
    } cases[] = {
        {"file:///music/Chlo%C3%A9%20%231.ogg", "/music/Chloé #1.ogg"},
        {"FILE://localhost/music/a.ogg", "/music/a.ogg"},
        {"file://LocalHost/music/a%2fb.ogg", "/music/a/b.ogg"},
        {"file:/music/a.ogg", "/music/a.ogg"},
        {"file:///music/", "/music/"},
        {"file:///music/a.ogg?x=1#part", "/music/a.ogg"},
        {"file://server/music/a.ogg", nullptr, "it names a file on another computer"},
        {"file:///music/a%ZZ.ogg", nullptr, "it is no valid file address"},
        {"file:///music/a%4", nullptr, "it is no valid file address"},
        {"file:///music/a%00.ogg", nullptr, "it is no valid file address"},
        {"file:music/a.ogg", nullptr, "it is no valid file address"},
        {"file://", nullptr, "it is no valid file address"},
        {"/music/a.ogg", nullptr, "it is no file address"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.uri);
        // The marker text shows that a refusal leaves the caller's path as it was.
        CString path = "untouched", why;
        EXPECT_EQ(LocalPathOfFileUri(c.uri, path, &why), c.path != nullptr);
        EXPECT_EQ(path, c.path ? c.path : "untouched");
        EXPECT_EQ(why, c.why);
        EXPECT_EQ(IsFileUri(c.uri), c.uri[0] != '/');
    }
}

}  // namespace
