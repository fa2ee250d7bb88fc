/*
 * Checks the text of the message boxes CSkinMgr raises for lists of load errors and warnings.
 * Entries builds the numbered list passed in and Lines the text expected back, so the two must
 * number alike, from 1. FakeRuntimeServices records each box in calls, and the whole sequence is
 * compared, so a box raised for an empty list would show up as an extra entry.
 */
#include "skin/manager/SkinMgr.h"

#include "tests/runtime/FakeRuntimeServices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

CStringArray Entries(const char* prefix, int count)
{
    CStringArray entries;
    for (int i = 1; i <= count; ++i) {
        CString entry;
        entry.Format("%s %d", prefix, i);
        entries.Add(entry);
    }
    return entries;
}

std::string Lines(const char* prefix, int count)
{
    std::string text;
    for (int i = 1; i <= count; ++i)
        text += std::string(prefix) + " " + std::to_string(i) + "\n";
    return text;
}

}  // namespace

TEST(SkinLoadReports, ErrorsNameTheInternalSkinInSingularAndPlural)
{
    FakeRuntimeServices services;
    CSkinMgr manager;
    manager.ReportErrors(CStringArray());
    // The entry itself contains %d, and the box must show it unchanged: entries are text, not
    // formats.
    manager.ReportErrors(Entries("Panel - Missing %d", 1));
    manager.ReportErrors(Entries("E", 2));
    // Twenty entries are listed and the rest only counted, so 21 gives twenty lines and a count of
    // 1.
    manager.ReportErrors(Entries("E", 21));
    const std::string heading = "error-topmost: The following errors occured while loading skin: 'Default [Internal]':\n\n";
    EXPECT_EQ(services.calls,
              (std::vector<std::string>{
                  "error-topmost: The following error occured while loading skin: 'Default [Internal]':\n\n"
                  "Panel - Missing %d 1\n\nDefaultskin will be loaded now!",
                  heading + Lines("E", 2) + "\nDefaultskin will be loaded now!",
                  heading + Lines("E", 20) + "<1 additional errors ...>\n\nDefaultskin will be loaded now!",
              }));
}

TEST(SkinLoadReports, WarningsEndWithoutALineBreak)
{
    FakeRuntimeServices services;
    CSkinMgr manager;
    manager.ReportWarnings(CStringArray());
    manager.ReportWarnings(Entries("W", 1));
    manager.ReportWarnings(Entries("W", 20));
    manager.ReportWarnings(Entries("W", 21));
    const std::string heading =
        "warning-topmost: The following warnings occured while loading skin: 'Default [Internal]':\n\n";
    // The last line break is cut off for exactly 20 warnings; with 21 it stays, to separate the
    // count.
    const std::string twenty = Lines("W", 20);
    EXPECT_EQ(services.calls,
              (std::vector<std::string>{
                  "warning-topmost: The following warning occured while loading skin: 'Default [Internal]':\n\nW 1",
                  heading + twenty.substr(0, twenty.size() - 1),
                  heading + twenty + "<1 additional warnings ...>",
              }));
}
