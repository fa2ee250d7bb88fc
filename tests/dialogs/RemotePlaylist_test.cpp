/*
 * Checks how a playlist from a server is read and fetched: which entries are kept, how relative
 * ones are resolved, and how a transfer ends. The reading tests pass text straight to
 * ReadRemotePlaylist, while the fetching tests run FetchRemotePlaylist against a local server that
 * can answer, trickle or stay silent. Each call reports a result and fills the caller's entries,
 * which the tests compare as pairs of path and title. A cancel flag and a set of limits bound the
 * transfers.
 */
#include "dialogs/RemotePlaylist.h"

#include "tests/TestWait.h"
#include "tests/platform/audiolib/IcyServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;
using quorix::test::WaitFor;
using Entries = std::vector<std::pair<std::string, std::string>>;

// Reduced to pairs of strings so that a whole list can be compared and printed in one expectation.
Entries Paths(const std::vector<RemotePlaylistEntry>& entries)
{
    Entries paths;
    for (const RemotePlaylistEntry& entry : entries)
        paths.emplace_back(entry.path.GetString(), entry.title.GetString());
    return paths;
}

// What a hostile server may list, and what is left of it.
const char kHostilePls[] = "[playlist]\n"
                           "File1=http://radio.example.com:8000/\nTitle1=Radio One\n"
                           "File2=live/stream\n"
                           "File3=../up/stream\n"
                           "File4=../../../../../etc/passwd\n"
                           "File5=/dev/zero\n"
                           "File6=/proc/self/environ\n"
                           "File7=file:///etc/passwd\n"
                           "File8=\\\\server\\share\\song.mp3\n"
                           "File9=C:\\music\\song.mp3\n"
                           "File10=http://evil.example/next.pls\n"
                           "File11=ftp://files.example/song.mp3\n"
                           "File12=icy://radio.example.com:8010\n"
                           "File13=HTTPS://secure.example/stream\n"
                           "File14=smb://server/share/song.mp3\n"
                           "NumberOfEntries=14\nVersion=2\n";

// Relative entries are resolved against /lists/: "../up/stream" becomes /up/stream, and surplus
// ".." steps stop at the server's root, so File4 stays an address on the host. Six of the fourteen
// entries remain, in their order, with an empty title where the list gives none.
TEST(RemotePlaylist, OnlyStreamAddressesAreTakenFromAServerAndRelativeOnesStayOnIt)
{
    std::vector<RemotePlaylistEntry> entries;
    EXPECT_EQ(ReadRemotePlaylist("http://host:1234/lists/radio.pls", kHostilePls, entries), RemotePlaylistResult::Read);
    EXPECT_EQ(Paths(entries), (Entries{{"http://radio.example.com:8000/", "Radio One"},
                                       {"http://host:1234/lists/live/stream", ""},
                                       {"http://host:1234/up/stream", ""},
                                       {"http://host:1234/etc/passwd", ""},
                                       {"icy://radio.example.com:8010", ""},
                                       {"HTTPS://secure.example/stream", ""}}));
}

TEST(RemotePlaylist, TheUrlsExtensionSaysHowItIsRead)
{
    const std::string m3u = "#EXTM3U\n#EXTINF:-1,Radio Two\nhttp://two.example:8000\n/home/user/song.mp3\nthree\n";
    std::vector<RemotePlaylistEntry> entries;
    // The extension is matched without regard to case, while the resolved address keeps the
    // spelling LISTS. The local path is dropped, and "three" has no title line, so its own text
    // becomes the title.
    EXPECT_EQ(ReadRemotePlaylist("http://host/LISTS/RADIO.M3U", m3u, entries), RemotePlaylistResult::Read);
    EXPECT_EQ(Paths(entries), (Entries{{"http://two.example:8000", "Radio Two"}, {"http://host/LISTS/three", "three"}}));

    EXPECT_EQ(ReadRemotePlaylist("http://host/radio.pls", m3u, entries), RemotePlaylistResult::Unsupported)
        << "an M3U text is no PLS";
    EXPECT_EQ(ReadRemotePlaylist("http://host/radio.m3u", "/dev/zero\n/etc/passwd\n", entries),
              RemotePlaylistResult::Unsupported)
        << "nothing that may be played";
    // The vector held two entries after the first read, so a call that finds nothing playable also
    // leaves none of the old ones behind.
    EXPECT_TRUE(entries.empty());
}

// Entries carrying NULs and other control bytes, beside good ones.
const std::string kControlPls = "[playlist]\n"
                                "File1=http://radio.example.com:8000/\nTitle1=Radio One\n"
                                "File2=http://127.0.0.1:1/b\0/home/user/.ssh/id_rsa\n"
                                "File3=http://radio.example.com:8010/\nTitle3=Bell\a\x1b[2J\n"
                                "File4=http://radio.example.com:8020/\tgo\n"
                                "File5=http://radio.example.com:8030/\x7F\n"
                                "File6=https://secure.example/stream\n"
                                "NumberOfEntries=6\n"s;
// The s suffix keeps the length of the literal; built from a plain char pointer, the string would
// end at the first NUL.
const std::string kControlM3u = "#EXTM3U\n"
                                "\0\0\0\0\0\0\n"
                                "#EXTINF:-1,Two\x08\x08\x08\n"
                                "http://two.example:8000\n"
                                "http://three.example:8000\n"s;

// A control character in the path or in the title costs the whole entry: File3 has a good address
// but a bell in its title. Tab and 0x7F count as well. In the M3U text the title with backspaces
// takes the address after it along, and the next address stands in for its own missing title.
TEST(RemotePlaylist, EntriesWithControlCharactersAreRefused)
{
    std::vector<RemotePlaylistEntry> entries;
    EXPECT_EQ(ReadRemotePlaylist("http://host/radio.pls", kControlPls, entries), RemotePlaylistResult::Read);
    EXPECT_EQ(Paths(entries),
              (Entries{{"http://radio.example.com:8000/", "Radio One"}, {"https://secure.example/stream", ""}}));
    EXPECT_EQ(ReadRemotePlaylist("http://host/radio.m3u", kControlM3u, entries), RemotePlaylistResult::Read);
    EXPECT_EQ(Paths(entries), (Entries{{"http://three.example:8000", "http://three.example:8000"}}))
        << "neither the line of NULs nor the title with backspaces";
}

// The content type is plain text for both formats, so the kind of list has to come from the
// address.
media::IcyServer::Options Answer(const std::string& status, const std::string& body)
{
    media::IcyServer::Options options;
    options.status = status;
    options.headers = {"Content-Type: text/plain"};
    options.body = body;
    return options;
}

TEST(RemotePlaylist, FetchesPlsAndM3uFromAServer)
{
    // Never set, so these transfers can only end by themselves.
    const std::atomic<bool> cancel{false};
    std::vector<RemotePlaylistEntry> entries;
    {
        media::IcyServer server(Answer("HTTP/1.0 200 OK", kHostilePls));
        EXPECT_EQ(FetchRemotePlaylist(server.Url("/lists/radio.pls").c_str(), cancel, entries),
                  RemotePlaylistResult::Read);
        // As many as when the same text is read directly, so the transfer changes nothing about
        // the choice.
        EXPECT_EQ(entries.size(), 6u);
        EXPECT_NE(server.Request().find("GET /lists/radio.pls "), std::string::npos);
    }
    media::IcyServer server(Answer("HTTP/1.0 200 OK", "#EXTM3U\n#EXTINF:-1,Radio\nhttp://radio.example:8000/\n"));
    EXPECT_EQ(FetchRemotePlaylist(server.Url("/radio.M3U").c_str(), cancel, entries), RemotePlaylistResult::Read);
    // The six entries of the first fetch are replaced, not added to.
    EXPECT_EQ(Paths(entries), (Entries{{"http://radio.example:8000/", "Radio"}}));
}

// The body contains a NUL in its second entry; that the sixth entry still arrives shows that the
// transfer does not stop there.
TEST(RemotePlaylist, AServedListKeepsOnlyItsEntriesWithoutControlCharacters)
{
    const std::atomic<bool> cancel{false};
    std::vector<RemotePlaylistEntry> entries;
    media::IcyServer server(Answer("HTTP/1.0 200 OK", kControlPls));
    EXPECT_EQ(FetchRemotePlaylist(server.Url("/radio.pls").c_str(), cancel, entries), RemotePlaylistResult::Read);
    EXPECT_EQ(Paths(entries),
              (Entries{{"http://radio.example.com:8000/", "Radio One"}, {"https://secure.example/stream", ""}}));
}

TEST(RemotePlaylist, ASlowServerIsGivenUpAfterTheTimeLimit)
{
    // Three bytes a second keep a transfer above every stall limit.
    media::IcyServer::Options slow = Answer("HTTP/1.0 200 OK", "[playlist]\n" + std::string(4096, '#'));
    // The 4107 bytes would take about 23 minutes at this rate, far beyond the limit of 300 ms.
    slow.bytesPerSecond = 3;
    slow.piece = 1;
    media::IcyServer server(slow);
    RemotePlaylistLimits limits;
    limits.totalTimeoutMs = 300;
    std::atomic<bool> cancel{false};
    std::vector<RemotePlaylistEntry> entries;
    // Run on a thread of its own so that the test can stop waiting for a fetch that does not end.
    auto fetch = std::async(std::launch::async, [&] {
        return FetchRemotePlaylist(server.Url("/radio.pls").c_str(), cancel, entries, limits);
    });
    const bool ended = WaitFor([&] { return fetch.wait_for(0s) == std::future_status::ready; }, 15s);
    // Set whether or not the fetch ended. If it is still running, this is what lets get() below
    // return instead of blocking for the rest of the transfer.
    cancel = true;
    EXPECT_TRUE(ended) << "the fetch went on past its time limit";
    // After the time limit the result is a failure; a fetch that had to be stopped by the flag
    // reports Cancelled, so the second expectation adds no misleading error.
    EXPECT_EQ(fetch.get(), ended ? RemotePlaylistResult::FailedToReceive : RemotePlaylistResult::Cancelled);
    // Rules out that the fetch failed merely because no data ever came.
    EXPECT_GT(server.AudioSent(), 0u) << "the server was sending";
}

TEST(RemotePlaylist, ErrorsOversizedFilesAndSilentServersFailToReceive)
{
    const std::atomic<bool> cancel{false};
    std::vector<RemotePlaylistEntry> entries;
    RemotePlaylistLimits limits;
    // Kept small so that the oversized list below can be built and sent quickly.
    limits.maxBytes = 64 * 1024;
    limits.readTimeoutSeconds = 1;
    limits.connectTimeoutMs = 1000;
    {
        // The body is a list that reads well with status 200, so the status alone must cause the
        // failure.
        media::IcyServer server(Answer("HTTP/1.0 404 Not Found", kHostilePls));
        EXPECT_EQ(FetchRemotePlaylist(server.Url("/radio.pls").c_str(), cancel, entries, limits),
                  RemotePlaylistResult::FailedToReceive);
    }
    {
        // A playlist that never ends.
        std::string endless = "[playlist]\n";
        // Each line adds 108 bytes until the text reaches at least 262144, four times the limit of
        // 65536.
        while (endless.size() < 4 * limits.maxBytes)
            endless += "Title1=" + std::string(100, 'x') + "\n";
        media::IcyServer server(Answer("HTTP/1.0 200 OK", endless));
        EXPECT_EQ(FetchRemotePlaylist(server.Url("/radio.pls").c_str(), cancel, entries, limits),
                  RemotePlaylistResult::FailedToReceive);
    }
    {
        media::IcyServer::Options silent;
        silent.answer = false;
        media::IcyServer server(silent);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(FetchRemotePlaylist(server.Url("/radio.pls").c_str(), cancel, entries, limits),
                  RemotePlaylistResult::FailedToReceive);
        // The read timeout is one second; ten leave room for a busy machine and still catch a
        // fetch that ignores it.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    }
    // None of the failed fetches may leave entries behind, not even from the part of a list that
    // had arrived.
    EXPECT_TRUE(entries.empty());
    // The extension is judged before any connection is made: a failed connection would give
    // FailedToReceive instead.
    EXPECT_EQ(FetchRemotePlaylist("http://127.0.0.1:1/radio.xpl", cancel, entries),
              RemotePlaylistResult::Unsupported);
}

TEST(RemotePlaylist, CancelEndsAWaitingTransfer)
{
    media::IcyServer::Options silent;
    silent.answer = false;
    media::IcyServer server(silent);
    std::atomic<bool> cancel{false};
    // The fetch blocks this thread, so the flag has to be set from another one, after a delay that
    // lets the transfer begin waiting.
    std::thread stop([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        cancel = true;
    });
    std::vector<RemotePlaylistEntry> entries;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(FetchRemotePlaylist(server.Url("/radio.pls").c_str(), cancel, entries),
              RemotePlaylistResult::Cancelled);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    // Reached even if an expectation above failed, since EXPECT does not return; destroying a
    // thread that was not joined would end the program.
    stop.join();
}

}  // namespace
