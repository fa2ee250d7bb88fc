#pragma once
// A stream from a URL: a transfer thread (NetConnection) fills a byte buffer,
// a decoder thread turns it into samples (MP3 or Ogg Vorbis) in a buffer of
// the net-buffer length, and the mixer takes them out. When that buffer runs
// dry the channel stalls until it is half full again.

#include "platform/audiolib/net/NetConnection.h"
#include "platform/audiolib/formats/Source.h"
#include "platform/audiolib/engine/Workers.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace audiolib {

class UrlSource : public Source {
public:
    // Titles change when the audio they came with is reached.
    // Connects and buffers before it returns; null with the BASS error set
    // in error. timeoutMs bounds the wait for the connection. Both threads
    // run among the workers.
    static std::unique_ptr<UrlSource> Open(const char* url, QWORD offset, DWORD flags, DOWNLOADPROC* proc,
                                           void* user, DWORD bufferMs, DWORD timeoutMs, Workers& workers,
                                           int& error);
    // Returns at once: both threads end on their own.
    ~UrlSource() override;

    size_t Read(float* out, size_t frames) override;
    bool AtEnd() const override;
    QWORD Length() const override { return m_length; }
    const char* Tags(DWORD kind) override;
    bool TakeMetaChange() override;

private:
    // What the decoder thread shares with the source.
    struct Shared {
        std::shared_ptr<NetConnection> net;
        std::mutex lock;
        std::condition_variable changed;
        bool opened = false;
        bool finished = false;
        bool aborted = false;
        int error = 0;
        SourceFormat format;
        QWORD length = 0;
        std::vector<float> ring;  // interleaved frames
        size_t head = 0;          // in samples
        size_t fill = 0;          // in samples
        QWORD decoded = 0;        // frames put into the ring
        std::deque<std::pair<QWORD, std::string>> meta;  // blocks by the frame they belong to
    };
    static void Decode(std::shared_ptr<Shared> shared, DWORD bufferMs);

    UrlSource() = default;

    std::shared_ptr<Shared> m_shared;
    std::string m_icyTags;  // the header lines, each ended by a null, then one more
    std::deque<std::string> m_meta;  // the latest blocks; older ones stay valid a while
    QWORD m_length = 0;
    QWORD m_taken = 0;  // frames handed to the channel
    bool m_stalled = false;
};

}  // namespace audiolib
