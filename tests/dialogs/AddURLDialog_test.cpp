/*
 * Drives the dialog for adding a stream address, from typing the text to the songs that land in
 * the playlist. A typed stream is queued at once and remembered in a history, while the address of
 * a .pls or .m3u list is first fetched from a local test server. The tests are written as stages,
 * each waiting for a condition before it acts, because the dialog and the fetch run on while the
 * test waits. Message boxes are answered and their texts recorded, so refusals and summaries can
 * be compared.
 */
#include "dialogs/AddURLDialog.h"

#include "audio/Song.h"
#include "dialogs/AddDialogTemplates.h"
#include "playlist/model/Playlist.h"
#include "tests/app/SkinBoxAnswers.h"
#include "tests/dialogs/DialogWatchdog.h"
#include "tests/dialogs/options/OptionsAppFixture.h"
#include "tests/platform/audiolib/IcyServer.h"

#include <chrono>
#include <string>
#include <vector>

namespace {

using AddDialogTemplates::kAdd;
using AddDialogTemplates::kOfflineTitle;

// Null while another window is active, a message box included. Stages that follow a fetch
// therefore check it before using it.
CAddURLDialog* OpenAddURL()
{
    return dynamic_cast<CAddURLDialog*>(CWnd::FromHandlePermanent(::GetActiveWindow()));
}

// Typing into the URL box's edit field.
void Type(CAddURLDialog& d, const std::string& text)
{
    ::SetWindowTextA(::GetDlgItem(d.GetURLCombo().m_hWnd, 1001), text.c_str());
}

bool Enabled(CAddURLDialog& d, int id) { return ::IsWindowEnabled(::GetDlgItem(d.m_hWnd, id)); }

// A button of the dialog, as its click tells the dialog.
void Press(CAddURLDialog& d, int id)
{
    // The message goes straight to the dialog, so it arrives even if the button is disabled, and
    // the handler has returned by the time the next line runs.
    d.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(d.m_hWnd, id)));
}

// Copies the stored addresses in order, so a whole history can be compared at once and a duplicate
// shows up.
std::vector<std::string> History(CAddURLDialog& d)
{
    std::vector<std::string> urls;
    for (int i = 0; i < d.GetHistory().GetCount(); ++i)
        urls.push_back(d.GetHistory().GetAt(i).GetString());
    return urls;
}

// The songs' paths in playlist order; a wrong order fails the comparison as much as a missing
// song.
std::vector<std::string> PlaylistPaths()
{
    std::vector<std::string> paths;
    for (int32_t i = 0; i < GPlaylist->GetSongCount(); ++i)
        paths.push_back(GPlaylist->GetSongAt(i)->m_strPath.GetString());
    return paths;
}

// The content type is the one for PLS in every answer, so only status and body differ between the
// servers built from this.
media::IcyServer::Options Serving(const std::string& status, const std::string& body)
{
    media::IcyServer::Options options;
    options.status = status;
    options.headers = {"Content-Type: audio/x-scpls"};
    options.body = body;
    return options;
}

class AddURLDialogTest : public OptionsAppFixture {
protected:
    static Stage OpenDialog()
    {
        // Waits until no such dialog is active, so a test can open it again after the previous one
        // has closed. Posting returns at once, where sending would block until the dialog ended.
        return {[] { return GQuorixWnd && GQuorixWnd->m_hWnd && !OpenAddURL(); },
                [] { GQuorixWnd->PostMessage(WM_COMMAND, 40138, 0); }};
    }
    static Stage WhenOpen(std::function<void(CAddURLDialog&)> action)
    {
        return {[] { return OpenAddURL() && ::IsWindowVisible(OpenAddURL()->m_hWnd); },
                [action] { action(*OpenAddURL()); }};
    }
    // For conditions other than the dialog being open, such as a song count or the end of a fetch.
    static Stage When(std::function<bool()> ready, std::function<void()> action)
    {
        return {std::move(ready), std::move(action)};
    }

    // Returns only when the stages are through or the watchdog has ended the loops. Actions may
    // therefore capture the test's local variables by reference.
    void Run(std::vector<Stage> stages)
    {
        DialogWatchdog watchdog;
        RunStages(std::move(stages));
        EXPECT_EQ(watchdog.Ended(), std::vector<std::string>()) << "windows left open";
        EXPECT_FALSE(unfinished);
    }
};

// Opens the dialog three times: to add a stream, to add it again in another spelling, and to see
// that the history holds it once.
TEST_F(AddURLDialogTest, AddsARadioStreamWithoutItsSlashesAndRemembersItOnce)
{
    Run({OpenDialog(), WhenOpen([](CAddURLDialog& d) {
             CString caption;
             d.GetWindowText(caption);
             EXPECT_STREQ(caption, "Add URL ...");
             EXPECT_EQ(d.GetURLCombo().GetCount(), 0);
             // Typing alone must update the button. A stream needs a port other than 0, while a
             // list is known by its extension in either case (.pls, .M3U). The .mp3 address turns
             // the button on too; its refusal comes only when it is added.
             const struct {
                 const char* url;
                 bool add;
             } cases[] = {
                 {"http://radio.example.com:8000/", true},
                 {"icy://radio.example.com:8000", true},
                 {"http://example.com/lists/radio.pls", true},
                 {"ftp://example.com/radio.M3U", true},
                 {"http://radio.example.com:0/", false},
                 {"http://example.com/music/song.mp3", true},
                 {"http://example.com/", false},
                 {"just some words", false},
             };
             for (const auto& c : cases) {
                 Type(d, c.url);
                 EXPECT_EQ(Enabled(d, kAdd), c.add) << c.url;
             }
             // All trailing slashes are dropped before the address is stored, so three here and
             // one on the next visit give the same entry.
             Type(d, "http://127.0.0.1:8000///");
             ::SetDlgItemTextA(d.m_hWnd, kOfflineTitle, "Test Radio");
             Press(d, kAdd);
         }),
         When([] { return !OpenAddURL() && GPlaylist->GetSongCount() == 1; },
              [] {
                  EXPECT_EQ(PlaylistPaths(), std::vector<std::string>{"http://127.0.0.1:8000"});
                  // The title typed for the stream is used without any contact with the server.
                  EXPECT_STREQ(GPlaylist->GetSongAt(0)->m_strTitle, "Test Radio") << "the offline title";
              }),
         OpenDialog(), WhenOpen([](CAddURLDialog& d) {
             EXPECT_EQ(History(d), std::vector<std::string>{"http://127.0.0.1:8000"});
             EXPECT_EQ(d.GetURLCombo().GetCount(), 1) << "the history is offered in the box";
             // Differs from the remembered address only by its slash. The playlist takes it as a
             // second song, but the history does not grow.
             Type(d, "http://127.0.0.1:8000/");
             // The Enter key must do the same as the Add button.
             PressKey(VK_RETURN);
         }),
         When([] { return !OpenAddURL() && GPlaylist->GetSongCount() == 2; }, [] {}), OpenDialog(),
         WhenOpen([](CAddURLDialog& d) {
             EXPECT_EQ(History(d), std::vector<std::string>{"http://127.0.0.1:8000"}) << "stored once";
             Press(d, IDCANCEL);
         }),
         When([] { return !OpenAddURL(); }, [] { EXPECT_EQ(GPlaylist->GetSongCount(), 2); })});
}

// Follows one dialog through two refused texts and a failed fetch, each leaving it open, to a list
// that is read and closes it.
TEST_F(AddURLDialogTest, RefusesFilesAndInvalidTextsAndQueuesTheStreamsOfARemotePlaylistSayingWhatItLeftOut)
{
    // A server gives one fixed answer, so the missing list and the good one need a server each.
    media::IcyServer missing(Serving("HTTP/1.0 404 Not Found", ""));
    // Of the five entries, File1 and File3 are taken. File5 counts as a file on a server; File2, a
    // local path, and File4, which has no port, count as no stream address. That makes the 2, 1
    // and 2 of the summary.
    media::IcyServer lists(Serving("HTTP/1.0 200 OK", "[playlist]\n"
                                                      "File1=http://radio.example.com:8000/\nTitle1=Radio One\n"
                                                      "File2=/dev/zero\nTitle2=Zero\n"
                                                      "File3=relay\n"
                                                      "File4=http://evil.example/next.pls\n"
                                                      "File5=http://files.example/song.mp3\n"
                                                      "NumberOfEntries=5\n"));
    const std::string missingUrl = missing.Url("/lists/radio.pls");
    const std::string listUrl = lists.Url("/lists/radio.PLS");
    // Has to outlive the run: it answers the boxes, and the stages wait for its number of recorded
    // texts.
    BoxAnswers boxes(VK_RETURN);
    Run({OpenDialog(), WhenOpen([&](CAddURLDialog& d) {
             for (const char* text : {"http://example.com/music/song.mp3", "no address"}) {
                 Type(d, text);
                 // Calls the handler directly, since the button is off for a text that is no
                 // address.
                 d.OnAdd();
             }
             Type(d, missingUrl);
             Press(d, kAdd);
         }),
         When([&] { return OpenAddURL() && !OpenAddURL()->IsFetching() && boxes.texts.size() == 3; },
              [&] {
                  // The boxes come in the order of the attempts, and the fetch error names the
                  // full address.
                  EXPECT_EQ(boxes.texts, (std::vector<std::string>{"Internet-File-Streaming is not supported yet.",
                                                                   "URL is invalid.",
                                                                   "Failed to receive: " + missingUrl}));
                  EXPECT_TRUE(GPlaylist->IsEmpty()) << "nothing added after the refusals";
                  // The same dialog is used again, which shows that a failed fetch leaves it ready
                  // for another address.
                  Type(*OpenAddURL(), listUrl);
                  Press(*OpenAddURL(), kAdd);
              }),
         When([&] { return !OpenAddURL() && GPlaylist->GetSongCount() == 2 && boxes.texts.size() == 4; },
              [&] {
                  // An address from a list keeps its trailing slash, unlike a typed one. The bare
                  // "relay" is resolved against the folder of the list, giving /lists/relay on the
                  // same server.
                  EXPECT_EQ(PlaylistPaths(),
                            (std::vector<std::string>{"http://radio.example.com:8000/", lists.Url("/lists/relay")}));
                  EXPECT_EQ(boxes.texts.back(),
                            "Added 2 of 5 entries of " + listUrl +
                                ".\n1 entry names a file on a server: Internet-File-Streaming is not supported yet."
                                "\n2 entries are no stream address (http:// or icy:// with a port).");
              }),
         OpenDialog(), WhenOpen([](CAddURLDialog& d) {
             EXPECT_TRUE(History(d).empty()) << "a playlist's address is not remembered";
             Press(d, IDCANCEL);
         })});
}

// The server accepts the request but never answers, so only the cancel can end this fetch within
// the test's time.
TEST_F(AddURLDialogTest, StaysResponsiveWhileFetchingAndCancelEndsTheTransfer)
{
    media::IcyServer::Options silent;
    silent.answer = false;
    media::IcyServer server(silent);
    const std::string url = server.Url("/lists/radio.m3u");
    std::chrono::steady_clock::time_point cancelled;
    // Counts how often the message loop tests the stage's condition. Reaching 20 proves that the
    // loop kept turning during the fetch; a blocking fetch would have stopped it.
    int stepsWhileFetching = 0;
    Run({OpenDialog(), WhenOpen([&](CAddURLDialog& d) {
             Type(d, url);
             Press(d, kAdd);
             // Press has returned with the transfer still running, so the fetch does not hold up
             // the button's handler. The inputs are locked meanwhile, which rules out a second
             // fetch.
             EXPECT_TRUE(d.IsFetching());
             EXPECT_FALSE(Enabled(d, kAdd));
             EXPECT_FALSE(Enabled(d, AddDialogTemplates::kURLCombo));
         }),
         When([&] { return ++stepsWhileFetching == 20; },
              [&] {
                  ASSERT_NE(OpenAddURL(), nullptr);
                  EXPECT_TRUE(OpenAddURL()->IsFetching()) << "the loop keeps running while the server is silent";
                  // Taken just before the cancel, so the five seconds below measure the closing
                  // alone and not the wait before it.
                  cancelled = std::chrono::steady_clock::now();
                  Press(*OpenAddURL(), IDCANCEL);
              }),
         When([] { return !OpenAddURL(); },
              [&] {
                  EXPECT_LT(std::chrono::steady_clock::now() - cancelled, std::chrono::seconds(5));
                  EXPECT_TRUE(GPlaylist->IsEmpty());
              })});
}

TEST_F(AddURLDialogTest, AFetchFromASlowServerEndsAtTheTimeLimitWithTheErrorAndTheDialogAnswersMeanwhile)
{
    // A list trickling in at three bytes a second, above every stall limit.
    media::IcyServer::Options slow = Serving("HTTP/1.0 200 OK", "[playlist]\n" + std::string(4096, '#'));
    // At this rate the 4107 bytes would take 1369 seconds, almost 23 minutes, so only the limit on
    // the total time can end the transfer.
    slow.bytesPerSecond = 3;
    slow.piece = 1;
    media::IcyServer server(slow);
    const std::string url = server.Url("/lists/radio.pls");
    BoxAnswers boxes(VK_RETURN);
    Run({OpenDialog(), WhenOpen([&](CAddURLDialog& d) {
             RemotePlaylistLimits limits;
             limits.totalTimeoutMs = 2000;
             // Set before Add is pressed, because that is what starts the fetch.
             d.SetFetchLimits(limits);
             Type(d, url);
             Press(d, kAdd);
             EXPECT_TRUE(d.IsFetching());
         }),
         When([] { return OpenAddURL() != nullptr; },
              [] {
                  // The fetch must still be running here, or the answer to the message below would
                  // prove nothing.
                  EXPECT_TRUE(OpenAddURL()->IsFetching());
                  char caption[64] = {};
                  EXPECT_GT(OpenAddURL()->SendMessage(WM_GETTEXT, sizeof caption, reinterpret_cast<LPARAM>(caption)), 0);
                  EXPECT_STREQ(caption, "Add URL ...") << "the dialog answers while it fetches";
              }),
         When([&] { return OpenAddURL() && !OpenAddURL()->IsFetching() && !boxes.texts.empty(); },
              [&] {
                  // Running out of time is reported with the same text as any other failed fetch,
                  // and the dialog stays open.
                  EXPECT_EQ(boxes.texts, std::vector<std::string>{"Failed to receive: " + url});
                  EXPECT_TRUE(Enabled(*OpenAddURL(), kAdd)) << "open for another try";
                  EXPECT_TRUE(GPlaylist->IsEmpty());
                  Press(*OpenAddURL(), IDCANCEL);
              }),
         When([] { return !OpenAddURL(); }, [] {})});
}

}  // namespace
