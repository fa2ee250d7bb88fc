// The grouping formatters of the playlist in quorix_formater.cfg.
#include "app/SettingsFiles.h"

#include "app/AppServices.h"
#include "config/ConfigBlockHandle.h"
#include "config/ConfigTree.h"
#include "runtime/log/LogFiles.h"
#include "runtime/files/PathUtils.h"
#include "runtime/files/UnreadableFile.h"
#include "runtime/text/StringUtils.h"

#include <sys/stat.h>

#include <iterator>
#include <cerrno>
#include <cstdio>
#include <set>
#include <string>

namespace {

struct Formatter {
    const char* name;
    const char* groupHead;
    const char* songTitle;
};

constexpr Formatter kDefaultFormatters[] = {
    {"Artist - Album | Track - Title", "$avail(%artist;[Unknown Artist])$avail( - %album)",
     "$avail(%simpletrack - )$avail(%title)"},
    {"[Artist - Album | Track - Title][Internet | URL]",
     "$if(%source==Internet;#Internet;$if(%album==<?>;$avail(%artist);$avail(%artist;[Unknown Artist]))$avail( - "
     "%album))",
     "$avail(%simpletrack - )$avail(%title)"},
    {"Album | Track - Artist - Title", "%album", "$avail(%simpletrack - )$avail(%artist - )%title"},
    {"Genre | Artist - Album", "%genre", "%artist - %title"},
    {"Year | Artist - Album", "%year", "%artist - %title"},
    {"Source | Artist - Album", "%source", "%artist - %title"},
    {"Favorite | Artist - Album", "$if(%favorite==true;Favorites;non Favorites)", "%artist - %title"},
    {"Audioformat | Artist - Album", "%audioformat", "%artist - %title"},
    {"Directory | Artist - Album", "$filepath(R1)", "%artist - %title"},
};

// A count beyond any real list of formatters would only make the start-up
// register items for a long while.
constexpr int32_t kMaxFormatters = 1000;

constexpr const char* kItemValues[] = {"name", "group_head", "song_title"};

std::string ItemBlock(int32_t i)
{
    char block[64];
    std::snprintf(block, sizeof block, "quorix_grouping/formater/item_%02d", i);
    return block;
}

void SetItemValue(CConfigTree& store, int32_t item, const char* value, const char* text)
{
    const std::string path = ItemBlock(item) + ":" + value;
    store.GetOrAddValue(path.c_str(), ConfigKind_String, 1, 1).SetFirstString(text);
}

void CreateDefaults(CConfigTree& store, const CString& path)
{
    const int32_t count = static_cast<int32_t>(std::size(kDefaultFormatters));
    store.GetOrAddValue("quorix_grouping:count", ConfigKind_Int, 1, 1).SetFirstInt(count);
    for (int32_t i = 0; i < count; ++i) {
        SetItemValue(store, i, "name", kDefaultFormatters[i].name);
        SetItemValue(store, i, "group_head", kDefaultFormatters[i].groupHead);
        SetItemValue(store, i, "song_title", kDefaultFormatters[i].songTitle);
    }
    store.SetFileName(path);
}

// A file that cannot be read whole is kept out of the way and reported
// once; the store stands in with the defaults and writes nothing until the
// user saves formats.
void UseDefaultsInstead(CConfigTree& store, const CString& path, const CString& problem,
                        std::vector<StartNotice>& notices)
{
    const CString kept = KeepUnreadableFile(path);
    CString text = problem;
    CString where;
    if (kept.IsEmpty())
        where.Format("The file could not be moved aside and is left as it is.");
    else
        where.Format("The file was kept as '%s'.", kept.GetString());
    text += "\n\n" + where + " Quorix uses the default formatters and writes none until you save formatters.";
    WriteProgramLog("Formatters: '%s' could not be read whole; kept as '%s'", path.GetString(),
                    kept.IsEmpty() ? "(not moved)" : kept.GetString());
    notices.push_back({StartNotice::Kind::ErrorTopmost, text});
    store.Clear();
    CreateDefaults(store, path);
    store.HoldSaves(true);
}

// The items that a path of the check's lists names.
void MarkItems(const CStringList& paths, int32_t count, std::set<int32_t>& marked)
{
    for (POSITION pos = paths.GetHeadPosition(); pos;) {
        const std::string path = paths.GetNext(pos).str();
        const size_t item = path.rfind("/item_");
        if (path.find(':') == std::string::npos || item == std::string::npos)
            continue;
        unsigned number = 0;
        if (ExtractDigits(path.c_str() + item + 1, &number) && number < static_cast<unsigned>(count))
            marked.insert(static_cast<int32_t>(number));
    }
}

// The first item below the count that the file does not hold at all, or -1.
// A hand edit that leaves out a value drops its item; a file without whole
// items was cut short (a copy or a sync that stopped), and its count tells.
int32_t FirstAbsentItem(CConfigTree& scratch, int32_t count)
{
    for (int32_t i = 0; i < count; ++i) {
        bool any = false;
        for (const char* value : kItemValues)
            any |= scratch.GetValue((ItemBlock(i) + ":" + value).c_str()).GetVariant(0).IsLoaded();
        if (!any)
            return i;
    }
    return -1;
}

void LoadExisting(CConfigTree& store, const CString& path, std::vector<StartNotice>& notices)
{
    store.GetOrAddValue("quorix_grouping:count", ConfigKind_Int, 1, 1).SetFirstInt(0);
    errno = 0;
    if (!store.LoadWholeFile(path, ConfigParse_Variants, true)) {
        const int readError = errno;
        if (!ParseFailed(store)) {
            UseDefaultsInstead(store, path,
                               FormatString("The following errors occured while loading '%s':\n\nThe file could not "
                                            "be read%s.",
                                            path.GetString(), ReadFailureText(path, readError).GetString()),
                               notices);
            return;
        }
        UseDefaultsInstead(store, path,
                           FormatString("The following errors occured while loading 'QuorixFormater.cfg':\n\n%s",
                                        store.GetErrorReport().GetString()),
                           notices);
        return;
    }
    // Read as anything but a count the list can have, the count would lose every item the file holds.
    const CConfigVariant& count = store.GetValue("quorix_grouping:count").GetVariant(0);
    if (!count.IsLoaded() || count.GetKind() != ConfigKind_Int || count.GetInt() < 0 ||
        count.GetInt() > kMaxFormatters) {
        CString report;
        report.Format("quorix_grouping:count: '%s' is not a number of formatters from 0 to %d",
                      count.IsLoaded() ? count.GetText() : "(missing)", kMaxFormatters);
        UseDefaultsInstead(store, path,
                           FormatString("The following errors occured while loading 'quorix_formater.cfg':\n\n%s",
                                        report.GetString()),
                           notices);
        return;
    }
    const int32_t n = count.GetInt();
    CConfigTree scratch;
    for (int32_t i = 0; i < n; ++i) {
        CConfigBlockHandle item(scratch, ItemBlock(i).c_str());
        for (const char* value : kItemValues)
            scratch.GetOrAddValue((std::string(":") + value).c_str(), ConfigKind_String, 1, 1);
    }
    if (!scratch.LoadWholeFile(path, ConfigParse_Variants, true)) {
        UseDefaultsInstead(store, path,
                           FormatString("The following errors occured while loading 'quorix_formater.cfg':\n\n%s",
                                        scratch.GetErrorReport().GetString()),
                           notices);
        return;
    }
    if (const int32_t absent = FirstAbsentItem(scratch, n); absent >= 0) {
        UseDefaultsInstead(store, path,
                           FormatString("The following errors occured while loading 'quorix_formater.cfg':\n\n"
                                        "quorix_grouping:count: %d formatters, but the file does not hold item_%02d",
                                        n, absent),
                           notices);
        return;
    }
    CStringList invalid, incomplete;
    std::set<int32_t> marked;
    if (scratch.FindIncompleteValues(invalid, incomplete)) {
        MarkItems(invalid, n, marked);
        MarkItems(incomplete, n, marked);
    }
    int32_t copied = 0;
    for (int32_t i = 0; i < n; ++i) {
        if (marked.count(i))
            continue;
        // Without problems every item keeps its number; with them the rest close up.
        for (const char* value : kItemValues) {
            const std::string from = ItemBlock(i) + ":" + value;
            SetItemValue(store, copied, value, scratch.GetValue(from.c_str()).GetVariant(0).GetText());
        }
        ++copied;
    }
    store.GetValue("quorix_grouping:count").SetFirstInt(copied);
}

}  // namespace

void LoadGroupingFormatters(CConfigTree& formatters, const CString& path, std::vector<StartNotice>& notices)
{
    // Only where no file is there are there no formatters to lose: one that
    // cannot be opened (a looping link) is kept as a damaged one is.
    struct stat named {};
    if (::stat(path.GetString(), &named) == 0 || (errno != ENOENT && errno != ENOTDIR))
        LoadExisting(formatters, path, notices);
    else
        CreateDefaults(formatters, path);
    // A file that holds just what would be written stays (a save waits for
    // the disk, and at every start that wait came before the first frame);
    // nothing while the store stands in for a file it could not read whole.
    formatters.Save();
}
