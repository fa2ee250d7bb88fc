/*
 * Plays a compressed stream from a URL through two worker threads and a ring of float samples.
 * Open starts the transfer, waits for the connection, starts Decode and then waits for the ring to
 * fill halfway. From then on Decode fills the ring and Read empties it, both under Shared::lock;
 * Shared::changed wakes Open and Decode, while Read returns what is there. Metadata is queued with
 * a frame number, and TakeMetaChange releases it once Read has handed out that many frames. The
 * threads hold their state through shared pointers, so they can outlive the source.
 */
#include "platform/audiolib/net/UrlSource.h"

#include "platform/audiolib/formats/Mpg123Source.h"
#include "platform/audiolib/formats/Reader.h"
#include "platform/audiolib/formats/VorbisSource.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace audiolib {

namespace {

// Compressed bytes held ahead of the decoder.
constexpr size_t kByteBuffer = 256 * 1024;
constexpr size_t kDecodeFrames = 1024;
constexpr size_t kMetaKept = 4;

bool IsOgg(const std::string& contentType, const char magic[4])
{
    // Either sign is enough: the first four bytes or a content type such as application/ogg.
    // Everything else goes to the Mpg123 decoder.
    return std::memcmp(magic, "OggS", 4) == 0 || contentType.find("ogg") != std::string::npos;
}

}  // namespace

std::unique_ptr<UrlSource> UrlSource::Open(const char* url, QWORD offset, DWORD flags, DOWNLOADPROC* proc,
                                           void* user, DWORD bufferMs, DWORD timeoutMs, Workers& workers,
                                           int& error)
{
    const std::string address = url ? url : "";
    if (address.compare(0, 7, "http://") != 0 && address.compare(0, 8, "https://") != 0
        && address.compare(0, 6, "ftp://") != 0) {
        error = BASS_ERROR_ILLPARAM;
        return nullptr;
    }
    std::unique_ptr<UrlSource> source(new UrlSource);
    source->m_shared = std::make_shared<Shared>();
    Shared& shared = *source->m_shared;
    shared.net = std::make_shared<NetConnection>(address, offset, (flags & BASS_STREAM_META) != 0, proc, user,
                                                 kByteBuffer, timeoutMs);
    // Freeing the library while this still connects makes the connect fail
    // at once, as does a library freed before it got here.
    if (!workers.Start([net = shared.net] { NetConnection::Run(net); }, [net = shared.net] { net->Abort(); })) {
        error = BASS_ERROR_INIT;
        return nullptr;
    }
    error = shared.net->WaitConnected(timeoutMs);
    if (error)
        return nullptr;
    if (!workers.Start([shared = source->m_shared, bufferMs] { Decode(shared, bufferMs); })) {
        error = BASS_ERROR_INIT;
        return nullptr;
    }

    // Wait until the decoder knows the format and half the buffer is filled.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // This wait has a timeoutMs of its own, on top of the one for connecting. The guard is
    // declared after source, so on a failed return it unlocks before the destructor locks the same
    // mutex.
    std::unique_lock<std::mutex> guard(shared.lock);
    shared.changed.wait_until(guard, deadline, [&] {
        return shared.error || shared.finished || (shared.opened && shared.fill * 2 >= shared.ring.size());
    });
    // Running out of time is an error only while the format is unknown; an opened stream is
    // returned even with the ring less than half full.
    if (shared.error || !shared.opened) {
        error = shared.error ? shared.error : BASS_ERROR_TIMEOUT;
        return nullptr;
    }
    source->m_format = shared.format;
    source->m_length = shared.length;
    // Two headers "a" and "b" become a, null, b, null, null: the extra null marks the end of the
    // list.
    for (const std::string& line : shared.net->Headers()) {
        source->m_icyTags += line;
        source->m_icyTags += '\0';
    }
    source->m_icyTags += '\0';
    return source;
}

UrlSource::~UrlSource()
{
    if (!m_shared)
        return;
    {
        // The flag ends a decoder that waits on a full ring. It is set under the lock so that it
        // cannot slip in between the decoder's test and its sleep.
        std::lock_guard<std::mutex> guard(m_shared->lock);
        m_shared->aborted = true;
        m_shared->changed.notify_all();
    }
    m_shared->net->Abort();
}

void UrlSource::Decode(std::shared_ptr<Shared> shared, DWORD bufferMs)
{
    NetConnection& net = *shared->net;
    // Zeroed, so that a stream shorter than four bytes compares as not Ogg.
    char magic[4] = {};
    net.Peek(magic, sizeof magic);
    std::shared_ptr<NetConnection> connection = shared->net;
    auto reader = Reader::Stream([connection](void* buffer, size_t bytes) { return connection->ReadAudio(buffer, bytes); },
                                 net.ContentLength());
    int error = 0;
    std::unique_ptr<Source> decoder = IsOgg(net.ContentType(), magic) ? VorbisSource::Open(std::move(reader), error)
                                                                      : Mpg123Source::Open(std::move(reader), error);
    {
        std::lock_guard<std::mutex> guard(shared->lock);
        if (!decoder) {
            // A failure must leave a nonzero code, or Open would wait out its deadline and report
            // a timeout.
            shared->error = error ? error : BASS_ERROR_FILEFORM;
            shared->changed.notify_all();
            return;
        }
        shared->format = decoder->Format();
        shared->format.bytesPerSample = 2;
        shared->length = decoder->Length();
        // 5000 ms at 44100 Hz give 220500 frames, 441000 samples in stereo. Very short buffers are
        // raised to two decode blocks, 2048 frames.
        const size_t frames = std::max<size_t>(static_cast<size_t>(bufferMs) * shared->format.rate / 1000, 2 * kDecodeFrames);
        shared->ring.assign(frames * shared->format.channels, 0.0f);
        shared->opened = true;
        shared->changed.notify_all();
    }
    const size_t channels = shared->format.channels;
    std::vector<float> block(kDecodeFrames * channels);
    for (;;) {
        // Decoding may wait for the network, so it runs without the lock and the mixer's Read is
        // not held up by it.
        const size_t got = decoder->Read(block.data(), kDecodeFrames);
        std::unique_lock<std::mutex> guard(shared->lock);
        if (got == 0 || shared->aborted) {
            shared->finished = true;
            shared->changed.notify_all();
            return;
        }
        // The blocks that came with the audio just decoded belong to its first frame.
        std::string text;
        while (net.TakeMeta(net.AudioRead(), text))
            shared->meta.emplace_back(shared->decoded, std::move(text));
        shared->decoded += got;
        size_t done = 0;
        while (done < got * channels) {
            // A full buffer is topped up once half of it was played, not after every mix.
            if (shared->fill == shared->ring.size())
                shared->changed.wait(guard, [&] { return shared->fill * 2 <= shared->ring.size() || shared->aborted; });
            if (shared->aborted)
                return;
            const size_t size = shared->ring.size();
            // Only the free part is filled, so one block may take several passes. The write
            // position wraps: with size 8, head 6 and fill 1, samples go to 7, 0, 1 and so on.
            const size_t take = std::min(got * channels - done, size - shared->fill);
            for (size_t i = 0; i < take; ++i)
                shared->ring[(shared->head + shared->fill + i) % size] = block[done + i];
            shared->fill += take;
            done += take;
            shared->changed.notify_all();
        }
    }
}

size_t UrlSource::Read(float* out, size_t frames)
{
    Shared& shared = *m_shared;
    std::lock_guard<std::mutex> guard(shared.lock);
    const size_t size = shared.ring.size();
    if (m_stalled) {
        // A stalled source stays silent until half the ring is filled, or until no more audio will
        // come, so that it does not stutter on each small piece. The decoder sleeps only from a
        // full ring down to half, so it keeps filling during a stall.
        if (shared.fill * 2 < size && !shared.finished)
            return 0;
        m_stalled = false;
    }
    const size_t channels = m_format.channels;
    // head and fill count samples but move by whole frames, so this division leaves no remainder.
    const size_t take = std::min(frames, shared.fill / channels);
    for (size_t i = 0; i < take * channels; ++i)
        out[i] = shared.ring[(shared.head + i) % size];
    shared.head = (shared.head + take * channels) % size;
    shared.fill -= take * channels;
    m_taken += take;
    if (take < frames && !shared.finished)
        m_stalled = true;
    if (shared.fill * 2 <= size)
        shared.changed.notify_all();
    return take;
}

bool UrlSource::AtEnd() const
{
    std::lock_guard<std::mutex> guard(m_shared->lock);
    // The decoder finishes ahead of the mixer, so what is left in the ring must be played first.
    return m_shared->finished && m_shared->fill == 0;
}

const char* UrlSource::Tags(DWORD kind)
{
    if (kind == BASS_TAG_ICY)
        return m_icyTags.c_str();
    if (kind == BASS_TAG_META && !m_meta.empty())
        return m_meta.back().c_str();
    return nullptr;
}

bool UrlSource::TakeMetaChange()
{
    std::lock_guard<std::mutex> guard(m_shared->lock);
    std::deque<std::pair<QWORD, std::string>>& queue = m_shared->meta;
    // A block stamped 1024 is due once frames 0 to 1023 are handed out, just before its own first
    // frame.
    if (queue.empty() || queue.front().first > m_taken)
        return false;
    m_meta.push_back(std::move(queue.front().second));
    queue.pop_front();
    // Tags hands out pointers into these strings. A deque does not move the others when its ends
    // change, so a pointer survives the next three changes and is lost at the fourth.
    if (m_meta.size() > kMetaKept)
        m_meta.pop_front();
    return true;
}

}  // namespace audiolib
