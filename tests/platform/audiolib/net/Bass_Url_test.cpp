/*
 * Plays MP3 streams from a local test server and checks titles, recording, stalls, error codes and
 * shutdown. The server's options shape each answer: its headers, metadata, pace and pauses. The
 * library reports back through sync and download procedures on its own threads, so results are
 * gathered in locked or atomic fields that the test thread polls with WaitFor. Tests that need to
 * observe a moment in playback slow the clock down from the fixture's unpaced setting.
 */
#include "platform/audiolib/Bass.h"
#include "platform/audiolib/output/Clock.h"
#include "tests/platform/audiolib/IcyServer.h"
#include "tests/platform/audiolib/Media.h"
#include "tests/TestFiles.h"
#include "tests/TestWait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using quorix::test::WaitFor;

class BassUrl : public testing::Test {
protected:
    void SetUp() override
    {
        audiolib::Clock::SetRate(0);
        ASSERT_TRUE(BASS_Init(0, 44100, 0, 0, nullptr));
        // In milliseconds. Set before each test because some tests change it.
        BASS_SetConfig(BASS_CONFIG_NET_TIMEOUT, 2000);
    }
    void TearDown() override
    {
        BASS_Free();
        audiolib::Clock::SetRate(1.0);
    }
};

// Three seconds of MP3: about 48 KB, six metadata blocks at 8 KB.
std::string Mp3Body()
{
    return quorix::test::ReadBytes(media::Mp3Of(media::Wav("radio.wav", "3.0 sine 440 vol 0.5"), "radio.mp3"));
}

// Gathers what the download procedure is given. The bytes need the lock, while the counters are
// atomic so that a test can poll them without it.
struct Recorder {
    std::mutex lock;
    std::string bytes;
    std::atomic<int> ends {0};
    std::atomic<int> blocksAfterEnd {0};

    static void CALLBACK Proc(const void* buffer, DWORD length, void* user)
    {
        Recorder* recorder = static_cast<Recorder*>(user);
        std::lock_guard<std::mutex> guard(recorder->lock);
        // A null buffer marks the end of the download and carries no bytes.
        if (!buffer) {
            ++recorder->ends;
            return;
        }
        // Counted here and checked by the test later: nothing may follow the end.
        if (recorder->ends)
            ++recorder->blocksAfterEnd;
        recorder->bytes.append(static_cast<const char*>(buffer), length);
    }
};

struct Titles {
    std::mutex lock;
    std::vector<std::string> seen;
    std::atomic<int> ended {0};

    static void CALLBACK Meta(HSYNC, DWORD channel, DWORD, void* user)
    {
        Titles* titles = static_cast<Titles*>(user);
        // Read inside the procedure, since the tag is the stream's current title and a later one
        // would replace it.
        const char* text = BASS_StreamGetTags(channel, BASS_TAG_META);
        std::lock_guard<std::mutex> guard(titles->lock);
        // A std::string cannot be built from a null pointer, so a missing tag is recorded as a
        // visible marker.
        titles->seen.push_back(text ? text : "<null>");
    }
    static void CALLBACK End(HSYNC, DWORD, DWORD, void* user) { ++static_cast<Titles*>(user)->ended; }
};

// Splits a run of null-terminated strings that closes with an empty one. For "a", "bc" and the
// closing null, the pointer moves by 2, then by 3, and stops there. A null pointer gives an empty
// list.
std::vector<std::string> Lines(const char* tags)
{
    std::vector<std::string> lines;
    for (; tags && *tags; tags += lines.back().size() + 1)
        lines.emplace_back(tags);
    return lines;
}

TEST_F(BassUrl, RadioWithTitlesAndRecorder)
{
    // Paced, so that the sync procedures read each title while it is the current one.
    audiolib::Clock::SetRate(2.0);
    media::IcyServer::Options options;
    options.body = Mp3Body();
    options.metaInterval = 8192;
    options.titles = {"A - One", "A - One", "B - Two", "C - Three"};
    media::IcyServer server(options);
    Recorder recorder;
    const HSTREAM stream = BASS_StreamCreateURL(server.Url().c_str(), 0, BASS_STREAM_META, Recorder::Proc, &recorder);
    ASSERT_NE(stream, 0u) << BASS_ErrorGetCode();
    // The BASS_STREAM_META flag makes the library ask for titles; the next test opens without it
    // and expects no such header.
    EXPECT_NE(server.Request().find("Icy-MetaData: 1\r\n"), std::string::npos);

    const std::vector<std::string> headers = Lines(BASS_StreamGetTags(stream, BASS_TAG_ICY));
    EXPECT_NE(std::find(headers.begin(), headers.end(), "icy-name:Test Radio"), headers.end());
    EXPECT_NE(std::find(headers.begin(), headers.end(), "icy-metaint:8192"), headers.end());

    Titles titles;
    // Both syncs are set before playback starts, so that neither the first title nor the end can
    // be missed.
    BASS_ChannelSetSync(stream, BASS_SYNC_META, 0, Titles::Meta, &titles);
    BASS_ChannelSetSync(stream, BASS_SYNC_END, 0, Titles::End, &titles);
    ASSERT_TRUE(BASS_ChannelPlay(stream, FALSE));
    ASSERT_TRUE(WaitFor([&] { return titles.ended > 0; }));
    {
        // Each change once, in order; the repeated block is no change.
        std::lock_guard<std::mutex> guard(titles.lock);
        const std::vector<std::string> expected = {"StreamTitle='A - One';StreamUrl='';",
                                                   "StreamTitle='B - Two';StreamUrl='';",
                                                   "StreamTitle='C - Three';StreamUrl='';"};
        EXPECT_EQ(titles.seen, expected);
    }
    EXPECT_STREQ(BASS_StreamGetTags(stream, BASS_TAG_META), "StreamTitle='C - Three';StreamUrl='';");
    EXPECT_NEAR(BASS_ChannelBytes2Seconds(stream, BASS_ChannelGetPosition(stream)), 3.0, 0.05);
    // The end of the download and the end of playback are reported separately, so each has its own
    // wait.
    ASSERT_TRUE(WaitFor([&] { return recorder.ends > 0; }));
    std::lock_guard<std::mutex> guard(recorder.lock);
    // Equal to the body alone, so the metadata blocks were taken out before recording. Compared
    // inside EXPECT_TRUE so that a failure prints two sizes, not 48 KB of binary data.
    EXPECT_TRUE(recorder.bytes == options.body) << recorder.bytes.size() << " of " << options.body.size();
    EXPECT_EQ(recorder.ends, 1);
    EXPECT_EQ(recorder.blocksAfterEnd, 0);
}

TEST_F(BassUrl, PlainHttpAnswerWithoutMetadata)
{
    media::IcyServer::Options options;
    options.status = "HTTP/1.0 200 OK";
    options.headers = {"Content-Type: audio/mpeg", "icy-br:128"};
    options.body = Mp3Body();
    media::IcyServer server(options);
    const HSTREAM stream = BASS_StreamCreateURL(server.Url().c_str(), 0, 0, nullptr, nullptr);
    ASSERT_NE(stream, 0u) << BASS_ErrorGetCode();
    EXPECT_EQ(server.Request().find("Icy-MetaData"), std::string::npos);
    const std::vector<std::string> headers = Lines(BASS_StreamGetTags(stream, BASS_TAG_ICY));
    EXPECT_NE(std::find(headers.begin(), headers.end(), "icy-br:128"), headers.end());
    // No titles were asked for, so there is no metadata tag at all, not an empty one.
    EXPECT_EQ(BASS_StreamGetTags(stream, BASS_TAG_META), nullptr);
    BASS_CHANNELINFO info {};
    ASSERT_TRUE(BASS_ChannelGetInfo(stream, &info));
    EXPECT_EQ(info.ctype, static_cast<DWORD>(BASS_CTYPE_STREAM_MP3));
    Titles titles;
    BASS_ChannelSetSync(stream, BASS_SYNC_END, 0, Titles::End, &titles);
    ASSERT_TRUE(BASS_ChannelPlay(stream, FALSE));
    EXPECT_TRUE(WaitFor([&] { return titles.ended > 0; }));
}

TEST_F(BassUrl, StallsWhenTheBufferRunsDryAndResumes)
{
    // Slow enough for the stall to be observed, yet faster than real time.
    audiolib::Clock::SetRate(4.0);
    BASS_SetConfig(BASS_CONFIG_NET_BUFFER, 500);
    media::IcyServer::Options options;
    options.body = Mp3Body();
    // Three seconds take about 48 KB, or 16000 bytes a second, so 16384 bytes last about 1.02
    // seconds.
    options.stallAfter = 16384;  // about a second
    media::IcyServer server(options);
    const HSTREAM stream = BASS_StreamCreateURL(server.Url().c_str(), 0, BASS_STREAM_META, nullptr, nullptr);
    ASSERT_NE(stream, 0u) << BASS_ErrorGetCode();
    struct Stall {
        std::atomic<int> count {0};
        // Neither 0 nor 1, the two values the sync reports, so a match proves that the procedure
        // wrote it.
        std::atomic<DWORD> last {99};
    } stall;
    BASS_ChannelSetSync(stream, BASS_SYNC_STALL, 0,
                        [](HSYNC, DWORD, DWORD data, void* user) {
                            Stall* s = static_cast<Stall*>(user);
                            // Stored before the count goes up: a test that sees the new count must
                            // also see its value.
                            s->last = data;
                            ++s->count;
                        },
                        &stall);
    ASSERT_TRUE(BASS_ChannelPlay(stream, FALSE));
    ASSERT_TRUE(WaitFor([&] { return stall.count == 1; }));
    EXPECT_EQ(stall.last, 0u);
    EXPECT_EQ(BASS_ChannelIsActive(stream), BASS_ACTIVE_STALLED);
    // A stalled stream must hold its position; the pause that follows would show it if it still
    // moved.
    const QWORD stalledAt = BASS_ChannelGetPosition(stream);
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(BASS_ChannelGetPosition(stream), stalledAt);

    server.Resume();
    ASSERT_TRUE(WaitFor([&] { return stall.count == 2; }));
    // The sync's data is 0 when the stream stalls and 1 when it recovers.
    EXPECT_EQ(stall.last, 1u);
    EXPECT_EQ(BASS_ChannelIsActive(stream), BASS_ACTIVE_PLAYING);
}

TEST_F(BassUrl, AMixTimeStallSyncHasReportedTheRecoveryOnceTheStreamPlaysAgain)
{
    audiolib::Clock::SetRate(4.0);
    BASS_SetConfig(BASS_CONFIG_NET_BUFFER, 500);
    media::IcyServer::Options options;
    options.body = Mp3Body();
    options.stallAfter = 16384;
    media::IcyServer server(options);
    const HSTREAM stream = BASS_StreamCreateURL(server.Url().c_str(), 0, BASS_STREAM_META, nullptr, nullptr);
    ASSERT_NE(stream, 0u) << BASS_ErrorGetCode();
    struct Stall {
        std::atomic<int> count {0};
        std::atomic<DWORD> last {99};
    } stall;
    // A mix-time sync runs its procedure within the mix, not queued for later. That is what lets
    // this test check the count as soon as the channel's state has changed.
    ASSERT_NE(BASS_ChannelSetSync(stream, BASS_SYNC_STALL | BASS_SYNC_MIXTIME, 0,
                                  [](HSYNC, DWORD, DWORD data, void* user) {
                                      Stall* s = static_cast<Stall*>(user);
                                      s->last = data;
                                      ++s->count;
                                  },
                                  &stall),
              0u);
    ASSERT_TRUE(BASS_ChannelPlay(stream, FALSE));
    // Waits for the state, not for the count: the checks below would prove nothing about the order
    // if the wait were on the count itself.
    ASSERT_TRUE(WaitFor([&] { return BASS_ChannelIsActive(stream) == BASS_ACTIVE_STALLED; }));
    EXPECT_EQ(stall.count, 1);
    EXPECT_EQ(stall.last, 0u);

    // Freed the moment it plays again, as a player stopping for the stall
    // does: the recovery was reported all the same.
    server.Resume();
    ASSERT_TRUE(WaitFor([&] { return BASS_ChannelIsActive(stream) == BASS_ACTIVE_PLAYING; }));
    ASSERT_TRUE(BASS_StreamFree(stream));
    EXPECT_EQ(stall.count, 2);
    EXPECT_EQ(stall.last, 1u);
}

// Linux keeps one entry in this directory for each thread of the process.
size_t ThreadCount()
{
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator("/proc/self/task"),
                                             std::filesystem::directory_iterator()));
}

TEST_F(BassUrl, FreeEndsEveryThreadOfTheLibrary)
{
    // Undoes the fixture's set-up, so that the count taken below contains none of the library's
    // threads. The server is built before that count, which leaves its own threads out of the
    // difference.
    BASS_Free();
    BASS_SetConfig(BASS_CONFIG_NET_BUFFER, 500);
    media::IcyServer::Options options;
    options.body = Mp3Body();
    options.stallAfter = 16384;
    media::IcyServer server(options);
    const size_t before = ThreadCount();
    ASSERT_TRUE(BASS_Init(0, 44100, 0, 0, nullptr));
    // Waiting on a stalled server, its transfer and decoder threads are busy.
    const HSTREAM stream = BASS_StreamCreateURL(server.Url().c_str(), 0, 0, nullptr, nullptr);
    ASSERT_NE(stream, 0u) << BASS_ErrorGetCode();
    ASSERT_TRUE(BASS_ChannelPlay(stream, FALSE));
    EXPECT_GE(ThreadCount(), before + 4);
    ASSERT_TRUE(BASS_Free());
    // Compared at once, with no wait: BASS_Free must have joined its threads before it returns.
    EXPECT_EQ(ThreadCount(), before);
}

TEST_F(BassUrl, BrokenMetadataNeitherCrashesNorStopsTheSound)
{
    // The largest block the protocol allows: its length byte counts units of 16 bytes, so 255 * 16
    // = 4080. The multiplier below is odd, so every 256 bytes in a row hold each byte value once,
    // nulls included.
    std::string garbage(255 * 16, '\0');
    for (size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = static_cast<char>(i * 131 + 7);
    for (const std::string& meta : {garbage, std::string("StreamTitle='unterminated")}) {
        media::IcyServer::Options options;
        options.body = Mp3Body();
        options.metaInterval = 4000;
        options.rawMeta = meta;
        media::IcyServer server(options);
        const HSTREAM stream = BASS_StreamCreateURL(server.Url().c_str(), 0, BASS_STREAM_META, nullptr, nullptr);
        ASSERT_NE(stream, 0u) << BASS_ErrorGetCode();
        Titles titles;
        BASS_ChannelSetSync(stream, BASS_SYNC_META, 0, Titles::Meta, &titles);
        BASS_ChannelSetSync(stream, BASS_SYNC_END, 0, Titles::End, &titles);
        ASSERT_TRUE(BASS_ChannelPlay(stream, FALSE));
        ASSERT_TRUE(WaitFor([&] { return titles.ended > 0; }));
        // The full three seconds are reached only if each broken block is skipped by its exact
        // length and none of it goes to the decoder.
        EXPECT_NEAR(BASS_ChannelBytes2Seconds(stream, BASS_ChannelGetPosition(stream)), 3.0, 0.05);
        std::lock_guard<std::mutex> guard(titles.lock);
        // The same block comes again every 4000 bytes, but only the first is a change.
        EXPECT_EQ(titles.seen.size(), 1u);
    }
}

TEST_F(BassUrl, FailuresGiveTheirCodes)
{
    media::IcyServer::Options silent;
    // This server takes the request and never answers, which leaves the time-out as the only way
    // out.
    silent.answer = false;
    media::IcyServer silentServer(silent);
    media::IcyServer::Options missing;
    missing.rawResponse = "HTTP/1.0 404 Not Found\r\nContent-Type: text/html\r\n\r\n<html>gone</html>";
    media::IcyServer missingServer(missing);
    media::IcyServer::Options page;
    page.status = "HTTP/1.0 200 OK";
    page.headers = {"Content-Type: text/html"};
    page.body = std::string(20000, 'x');
    media::IcyServer pageServer(page);
    media::IcyServer::Options elsewhere;
    // A redirect is held to the same schemes as the address itself, so this gives the same code as
    // opening the file address directly.
    elsewhere.rawResponse = "HTTP/1.0 302 Found\r\nLocation: file:///etc/passwd\r\n\r\n";
    media::IcyServer elsewhereServer(elsewhere);
    media::IcyServer::Options liar;
    // The first line is not an HTTP status line, so this counts as a failed connection and not as
    // a bad file format.
    liar.rawResponse = "SMTP 220 hello\r\n\r\nxxxxxxxxxxxxxxxx";
    media::IcyServer liarServer(liar);

    // A port nothing listens on: one that was just closed.
    std::string closed;
    {
        // The inner scope destroys the server, so its port is closed by the time the address is
        // used.
        media::IcyServer gone(media::IcyServer::Options {});
        closed = gone.Url();
    }
    // Only the silent server waits out the time-out; the others answer at once, and a loaded
    // machine must not turn their answer into a time-out.
    const struct {
        std::string url;
        int error;
        DWORD timeout = 10000;
    } cases[] = {
        {"", BASS_ERROR_ILLPARAM},
        {"gopher://127.0.0.1/", BASS_ERROR_ILLPARAM},
        {"file:///etc/passwd", BASS_ERROR_ILLPARAM},
        {closed, BASS_ERROR_NONET},
        {silentServer.Url(), BASS_ERROR_TIMEOUT, 300},
        {missingServer.Url(), BASS_ERROR_FILEOPEN},
        {pageServer.Url(), BASS_ERROR_FILEFORM},
        {elsewhereServer.Url(), BASS_ERROR_ILLPARAM},
        {liarServer.Url(), BASS_ERROR_NONET},
    };
    for (const auto& c : cases) {
        // Set for each case, as the 300 ms of the silent server would otherwise stay in force for
        // those after it.
        BASS_SetConfig(BASS_CONFIG_NET_TIMEOUT, c.timeout);
        EXPECT_EQ(BASS_StreamCreateURL(c.url.c_str(), 0, BASS_STREAM_META, nullptr, nullptr), 0u) << c.url;
        EXPECT_EQ(BASS_ErrorGetCode(), c.error) << c.url;
    }
}

TEST_F(BassUrl, ClosingWhileReadingReturnsAtOnce)
{
    media::IcyServer::Options options;
    options.body = Mp3Body();
    // The body of three seconds takes about three seconds to send, so the transfer is still under
    // way when the stream is freed after 100 ms.
    options.bytesPerSecond = 16000;  // real time at 128 kbit/s
    media::IcyServer server(options);
    BASS_SetConfig(BASS_CONFIG_NET_BUFFER, 300);
    Recorder recorder;
    const HSTREAM stream = BASS_StreamCreateURL(server.Url().c_str(), 0, BASS_STREAM_META, Recorder::Proc, &recorder);
    ASSERT_NE(stream, 0u) << BASS_ErrorGetCode();
    ASSERT_TRUE(BASS_ChannelPlay(stream, FALSE));
    std::this_thread::sleep_for(100ms);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(BASS_StreamFree(stream));
    // Well short of the 5 s network time-out, with room for a loaded machine.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
    // Taken just after the free. In the 300 ms that follow, a transfer still running would add
    // about 4800 bytes.
    size_t recorded;
    {
        std::lock_guard<std::mutex> guard(recorder.lock);
        recorded = recorder.bytes.size();
    }
    std::this_thread::sleep_for(300ms);
    std::lock_guard<std::mutex> guard(recorder.lock);
    EXPECT_EQ(recorder.bytes.size(), recorded) << "the recorder was called after the stream was freed";
    // Freeing a stream is not the end of its download, so no null buffer is delivered.
    EXPECT_EQ(recorder.ends, 0);
}

// Freeing the library while a stream connects on another thread makes the
// connect give up at once, not at the network's time-out.
TEST_F(BassUrl, FreeWhileAStreamConnectsEndsTheConnect)
{
    media::IcyServer::Options options;
    options.body = Mp3Body();
    options.hold = true;
    media::IcyServer server(options);
    BASS_SetConfig(BASS_CONFIG_NET_TIMEOUT, 10000);
    // Starts as non-zero, so that the 0 expected at the end can come only from the call that gave
    // up. It is read after the join, when the other thread no longer writes it.
    HSTREAM stream = 1;
    std::thread connecting(
        [&] { stream = BASS_StreamCreateURL(server.Url().c_str(), 0, BASS_STREAM_META, nullptr, nullptr); });
    // Once the server has the request, the connect is known to be waiting for an answer; freeing
    // sooner could miss that state.
    ASSERT_TRUE(WaitFor([&] { return !server.Request().empty(); }));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(BASS_Free());
    connecting.join();
    // Far below the 10 seconds of the time-out set above, so passing means the free ended the
    // wait.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s) << "the connect waited for the network";
    EXPECT_EQ(stream, 0u);
}

}  // namespace
