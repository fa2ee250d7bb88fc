/*
 * Checks three helpers of the application: picking digits out of a text, building a path in the
 * program folder, and telling the user that the help folder is missing. The last two work on the
 * fresh folder that the running test got.
 */
#include "app/AppServices.h"

#include "tests/TestFiles.h"
#include "tests/TestHome.h"
#include "tests/runtime/FakeRuntimeServices.h"

#include <gtest/gtest.h>

namespace {

TEST(AppServices, ExtractDigits)
{
    const struct {
        const char* text;
        bool found;
        unsigned number;
    } cases[] = {{"item_05:name", true, 5}, {"name", false, 0}, {"a1bc2", true, 12}, {"", false, 0}};
    for (const auto& c : cases) {
        // Starts at 99 so that a text without digits shows the number being set to 0, not left
        // alone; "a1bc2" joins its separate digits into 12.
        unsigned number = 99;
        EXPECT_EQ(ExtractDigits(c.text, &number), c.found) << c.text;
        EXPECT_EQ(number, c.number) << c.text;
    }
}

TEST(AppServices, MakeAppDirPathIsInTheProgramFolder)
{
    EXPECT_EQ(MakeAppDirPath("Quorix.chm").str(), (quorix::test::Home() / "Quorix.chm").string());
}

TEST(AppServices, MissingHelpIsToldInASkinnedBox)
{
    FakeRuntimeServices services;
    quorix::test::WriteBytes(quorix::test::Home() / "Quorix.chm", "ITSF");
    ShowHtmlHelp("", false, nullptr);
    ASSERT_EQ(services.calls.size(), 1u);
    // The help is a folder beside the program here; a help file of the old kind shows nothing.
    EXPECT_EQ(services.calls[0], "skin-error: Unable to display the help, because its folder '" +
                                     (quorix::test::Home() / "Quorix").string() + "' is missing.");
}

}  // namespace
