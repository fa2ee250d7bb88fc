#pragma once
// One HTTP, HTTPS or FTP transfer through libcurl on a thread of its own:
// it asks for ICY metadata, accepts "ICY 200 OK" servers, takes the metadata
// blocks out of the audio, hands the audio to the download procedure and
// keeps it in a bounded buffer for the decoder. Headers and metadata are
// bounded and never trusted for sizes. Abort returns at once; the thread
// finishes on its own and calls nothing of the caller's after that.

#include "platform/audiolib/Bass.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace audiolib {

class NetConnection {
public:
    NetConnection(std::string url, QWORD offset, bool meta, DOWNLOADPROC* proc, void* user, size_t capacity,
                  DWORD timeoutMs);

    // The thread's body; it keeps the connection alive while it runs.
    static void Run(std::shared_ptr<NetConnection> self);
    void Abort();

    // Waits until the first audio arrived, the transfer failed or was
    // aborted, or the time ran out; the BASS error code, 0 when connected.
    int WaitConnected(DWORD timeoutMs);
    // Blocks until bytes are there; 0 at the end of the transfer or after Abort.
    size_t ReadAudio(void* buffer, size_t bytes);
    // Copies the first bytes without taking them, waiting until that many
    // arrived or the transfer ended; the number copied.
    size_t Peek(void* buffer, size_t bytes);

    // Valid once connected.
    const std::vector<std::string>& Headers() const { return m_headers; }
    const std::string& ContentType() const { return m_contentType; }
    int64_t ContentLength() const { return m_contentLength; }
    // Audio bytes taken by ReadAudio so far.
    QWORD AudioRead();
    // The oldest metadata block not yet taken that arrived within the first
    // audioBytes of audio; each block differs from the one before it.
    bool TakeMeta(QWORD audioBytes, std::string& text);

    static constexpr size_t kMaxHeaderLines = 100;
    static constexpr size_t kMaxHeaderLine = 1024;

private:
    static size_t OnHeader(char* data, size_t size, size_t count, void* self);
    static size_t OnData(char* data, size_t size, size_t count, void* self);
    static int OnProgress(void* self, long long, long long, long long, long long);

    void HeaderLine(std::string line);
    // Response headers that came inside the body ("ICY 200 OK"); false when broken.
    bool InbandHeaders(const char*& data, size_t& size);
    void Body(const char* data, size_t size);
    void MetaBlock(const std::string& block);
    // To the download procedure, then into the buffer; false when aborted.
    bool Audio(const char* data, size_t size);
    void Finish(int error);

    const std::string m_url;
    const QWORD m_offset;
    const bool m_meta;
    DOWNLOADPROC* const m_proc;
    void* const m_user;
    const DWORD m_timeoutMs;

    // Only the transfer thread touches these until it reports a connection.
    std::vector<std::string> m_headers;
    std::string m_contentType;
    int64_t m_contentLength = -1;
    bool m_sawHeaders = false;
    bool m_bodyStarted = false;
    std::string m_inband;
    size_t m_metaInterval = 0;
    size_t m_audioLeft = 0;
    int m_metaNeed = -1;
    std::string m_metaBlock;

    std::mutex m_procLock;  // held while the download procedure runs
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_aborted = false;
    bool m_connected = false;
    bool m_finished = false;
    int m_error = 0;
    std::vector<uint8_t> m_ring;
    size_t m_head = 0;
    size_t m_fill = 0;
    QWORD m_audioReceived = 0;
    QWORD m_audioRead = 0;
    std::string m_lastMeta;
    std::deque<std::pair<QWORD, std::string>> m_metaQueue;  // by the audio offset they came at
};

}  // namespace audiolib
