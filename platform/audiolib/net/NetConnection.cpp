#include "platform/audiolib/net/NetConnection.h"

#include "platform/audiolib/net/CurlLibrary.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <strings.h>

namespace audiolib {

namespace {

// Response headers read from the body are bounded like those curl reads.
constexpr size_t kMaxInband = NetConnection::kMaxHeaderLines * NetConnection::kMaxHeaderLine;
// An interval beyond this is no real server's: metadata is then ignored.
constexpr size_t kMaxMetaInterval = 1 << 20;
constexpr size_t kMaxQueuedMeta = 64;

std::string Trim(std::string text)
{
    const size_t first = text.find_first_not_of(" \t\r\n");
    const size_t last = text.find_last_not_of(" \t\r\n");
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

// The value of "name: value" when the line has that name (case-insensitive).
bool HeaderValue(const std::string& line, const char* name, std::string& value)
{
    const size_t length = std::strlen(name);
    if (line.size() <= length || strncasecmp(line.c_str(), name, length) != 0 || line[length] != ':')
        return false;
    value = Trim(line.substr(length + 1));
    return true;
}

int ErrorOf(CURLcode code)
{
    switch (code) {
    case CURLE_OK:
        return BASS_OK;
    case CURLE_OPERATION_TIMEDOUT:
        return BASS_ERROR_TIMEOUT;
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
        return BASS_ERROR_ILLPARAM;
    case CURLE_HTTP_RETURNED_ERROR:
    case CURLE_REMOTE_FILE_NOT_FOUND:
    case CURLE_REMOTE_ACCESS_DENIED:
        return BASS_ERROR_FILEOPEN;
    default:
        return BASS_ERROR_NONET;
    }
}

}  // namespace

NetConnection::NetConnection(std::string url, QWORD offset, bool meta, DOWNLOADPROC* proc, void* user,
                             size_t capacity, DWORD timeoutMs)
    : m_url(std::move(url))
    , m_offset(offset)
    , m_meta(meta)
    , m_proc(proc)
    , m_user(user)
    , m_timeoutMs(timeoutMs)
    , m_ring(capacity)
{
}

void NetConnection::Run(std::shared_ptr<NetConnection> self)
{
    const CurlLibrary* const library = GetCurlLibrary();
    if (!library) {
        self->Finish(BASS_ERROR_NONET);
        return;
    }
    const CurlLibrary& net = *library;
    CURL* curl = net.easy_init();
    if (!curl) {
        self->Finish(BASS_ERROR_MEM);
        return;
    }
    curl_slist* headers = nullptr;
    if (self->m_meta)
        headers = net.slist_append(headers, "Icy-MetaData: 1");
    net.easy_setopt(curl, CURLOPT_URL, self->m_url.c_str());
    // Only what the user gave is contacted, and redirects stay on the web.
    net.easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https,ftp");
    net.easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    net.easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    net.easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    // Servers of radio streams answer "ICY 200 OK", which curl leaves in the body.
    net.easy_setopt(curl, CURLOPT_HTTP09_ALLOWED, 1L);
    net.easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    net.easy_setopt(curl, CURLOPT_USERAGENT, "Quorix/0.1.1.2");
    net.easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    net.easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    net.easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(self->m_timeoutMs));
    net.easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    net.easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, static_cast<long>(std::max<DWORD>(1, self->m_timeoutMs / 1000)));
    if (self->m_offset)
        net.easy_setopt(curl, CURLOPT_RESUME_FROM_LARGE, static_cast<curl_off_t>(self->m_offset));
    net.easy_setopt(curl, CURLOPT_HEADERFUNCTION, OnHeader);
    net.easy_setopt(curl, CURLOPT_HEADERDATA, self.get());
    net.easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnData);
    net.easy_setopt(curl, CURLOPT_WRITEDATA, self.get());
    net.easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    net.easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    net.easy_setopt(curl, CURLOPT_XFERINFODATA, self.get());
    const CURLcode code = net.easy_perform(curl);
    net.easy_cleanup(curl);
    net.slist_free_all(headers);
    {
        std::lock_guard<std::mutex> guard(self->m_procLock);
        // The recorder learns of the end with a null block; not after Abort,
        // when its owner may be gone.
        if (code == CURLE_OK && self->m_proc && !self->m_aborted)
            self->m_proc(nullptr, 0, self->m_user);
    }
    self->Finish(ErrorOf(code));
}

void NetConnection::Abort()
{
    std::lock_guard<std::mutex> procGuard(m_procLock);
    std::lock_guard<std::mutex> guard(m_lock);
    m_aborted = true;
    m_changed.notify_all();
}

void NetConnection::Finish(int error)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_finished = true;
    if (!m_connected && !m_error)
        m_error = error ? error : BASS_ERROR_FILEFORM;
    m_changed.notify_all();
}

int NetConnection::WaitConnected(DWORD timeoutMs)
{
    std::unique_lock<std::mutex> guard(m_lock);
    const bool done = m_changed.wait_for(guard, std::chrono::milliseconds(timeoutMs),
                                         [this] { return m_connected || m_error || m_finished || m_aborted; });
    if (m_aborted)
        return BASS_ERROR_INIT;
    if (m_connected)
        return BASS_OK;
    return done ? m_error : BASS_ERROR_TIMEOUT;
}

size_t NetConnection::ReadAudio(void* buffer, size_t bytes)
{
    std::unique_lock<std::mutex> guard(m_lock);
    m_changed.wait(guard, [this] { return m_fill > 0 || m_finished || m_aborted; });
    if (m_aborted)
        return 0;
    const size_t take = std::min(bytes, m_fill);
    for (size_t i = 0; i < take; ++i)
        static_cast<uint8_t*>(buffer)[i] = m_ring[(m_head + i) % m_ring.size()];
    m_head = (m_head + take) % m_ring.size();
    m_fill -= take;
    m_audioRead += take;
    m_changed.notify_all();
    return take;
}

size_t NetConnection::Peek(void* buffer, size_t bytes)
{
    std::unique_lock<std::mutex> guard(m_lock);
    bytes = std::min(bytes, m_ring.size());
    m_changed.wait(guard, [&] { return m_fill >= bytes || m_finished || m_aborted; });
    const size_t take = std::min(bytes, m_fill);
    for (size_t i = 0; i < take; ++i)
        static_cast<uint8_t*>(buffer)[i] = m_ring[(m_head + i) % m_ring.size()];
    return take;
}

QWORD NetConnection::AudioRead()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_audioRead;
}

bool NetConnection::TakeMeta(QWORD audioBytes, std::string& text)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_metaQueue.empty() || m_metaQueue.front().first > audioBytes)
        return false;
    text = std::move(m_metaQueue.front().second);
    m_metaQueue.pop_front();
    return true;
}

size_t NetConnection::OnHeader(char* data, size_t size, size_t count, void* self)
{
    NetConnection* connection = static_cast<NetConnection*>(self);
    const size_t bytes = size * count;
    if (connection->m_url.compare(0, 4, "http") == 0)
        connection->HeaderLine(std::string(data, std::min(bytes, kMaxHeaderLine)));
    return bytes;
}

void NetConnection::HeaderLine(std::string line)
{
    line = Trim(line);
    m_sawHeaders = true;
    // A new status line starts the headers of the next response (after a redirect).
    if (line.compare(0, 5, "HTTP/") == 0 || line.compare(0, 4, "ICY ") == 0) {
        m_headers.clear();
        m_contentType.clear();
        m_contentLength = -1;
        m_metaInterval = 0;
        return;
    }
    if (line.empty() || m_headers.size() >= kMaxHeaderLines)
        return;
    std::string value;
    if (HeaderValue(line, "icy-metaint", value)) {
        char* end = nullptr;
        const unsigned long interval = std::strtoul(value.c_str(), &end, 10);
        m_metaInterval = (end && *end == '\0' && interval > 0 && interval <= kMaxMetaInterval) ? interval : 0;
    } else if (HeaderValue(line, "content-type", value)) {
        m_contentType = value;
    } else if (HeaderValue(line, "content-length", value)) {
        char* end = nullptr;
        const long long length = std::strtoll(value.c_str(), &end, 10);
        m_contentLength = (end && *end == '\0' && length > 0) ? length : -1;
    }
    m_headers.push_back(line);
}

bool NetConnection::InbandHeaders(const char*& data, size_t& size)
{
    const size_t before = m_inband.size();
    m_inband.append(data, std::min(size, kMaxInband - before));
    const size_t end = m_inband.find("\r\n\r\n");
    if (end == std::string::npos) {
        if (m_inband.size() >= kMaxInband)
            return false;
        data += size;
        size = 0;
        return true;
    }
    // Only what follows the blank line is body.
    const size_t used = end + 4 - before;
    data += used;
    size -= used;
    size_t start = 0;
    bool first = true;
    while (start < end) {
        size_t stop = m_inband.find("\r\n", start);
        if (stop == std::string::npos || stop > end)
            stop = end;
        std::string line = m_inband.substr(start, std::min(stop - start, kMaxHeaderLine));
        if (first && line.compare(0, 8, "ICY 200 ") != 0 && line != "ICY 200")
            return false;
        HeaderLine(line);
        first = false;
        start = stop + 2;
    }
    m_inband.clear();
    return true;
}

size_t NetConnection::OnData(char* data, size_t size, size_t count, void* self)
{
    NetConnection* connection = static_cast<NetConnection*>(self);
    const size_t bytes = size * count;
    const char* rest = data;
    size_t left = bytes;
    if (!connection->m_bodyStarted) {
        if (connection->m_url.compare(0, 4, "http") == 0 && !connection->m_sawHeaders) {
            // curl read no status line: only a radio server's "ICY 200 OK" is taken.
            const std::string head = (connection->m_inband + std::string(rest, std::min<size_t>(left, 4))).substr(0, 4);
            if (std::string("ICY ").compare(0, head.size(), head) != 0 || !connection->InbandHeaders(rest, left))
                return 0;
            if (!connection->m_sawHeaders)
                return bytes;  // the header block goes on in the next piece
        }
        if (left == 0)
            return bytes;
        connection->m_bodyStarted = true;
        connection->m_audioLeft = connection->m_metaInterval;
        std::lock_guard<std::mutex> guard(connection->m_lock);
        connection->m_connected = true;
        connection->m_changed.notify_all();
    }
    connection->Body(rest, left);
    std::lock_guard<std::mutex> guard(connection->m_lock);
    return connection->m_aborted ? 0 : bytes;
}

void NetConnection::Body(const char* data, size_t size)
{
    while (size > 0) {
        if (m_metaInterval == 0)
            return void(Audio(data, size));
        if (m_audioLeft > 0) {
            const size_t take = std::min(size, m_audioLeft);
            if (!Audio(data, take))
                return;
            data += take;
            size -= take;
            m_audioLeft -= take;
            continue;
        }
        if (m_metaNeed < 0) {
            // One length byte, in units of 16: a block is at most 4080 bytes.
            m_metaNeed = static_cast<uint8_t>(*data) * 16;
            ++data;
            --size;
            m_metaBlock.clear();
        }
        const size_t take = std::min(size, static_cast<size_t>(m_metaNeed) - m_metaBlock.size());
        m_metaBlock.append(data, take);
        data += take;
        size -= take;
        if (m_metaBlock.size() == static_cast<size_t>(m_metaNeed)) {
            if (m_metaNeed > 0)
                MetaBlock(m_metaBlock);
            m_metaNeed = -1;
            m_audioLeft = m_metaInterval;
        }
    }
}

void NetConnection::MetaBlock(const std::string& block)
{
    const std::string text = block.substr(0, block.find('\0'));
    std::lock_guard<std::mutex> guard(m_lock);
    if (text.empty() || text == m_lastMeta)
        return;
    m_lastMeta = text;
    // Bounded: a server that changes its title with every block loses the oldest.
    if (m_metaQueue.size() >= kMaxQueuedMeta)
        m_metaQueue.pop_front();
    m_metaQueue.emplace_back(m_audioReceived, text);
}

bool NetConnection::Audio(const char* data, size_t size)
{
    {
        std::lock_guard<std::mutex> guard(m_procLock);
        if (m_aborted)
            return false;
        if (m_proc)
            m_proc(data, static_cast<DWORD>(size), m_user);
    }
    std::unique_lock<std::mutex> guard(m_lock);
    while (size > 0) {
        // A full buffer holds the transfer back until the decoder takes some.
        m_changed.wait(guard, [this] { return m_fill < m_ring.size() || m_aborted; });
        if (m_aborted)
            return false;
        const size_t take = std::min(size, m_ring.size() - m_fill);
        for (size_t i = 0; i < take; ++i)
            m_ring[(m_head + m_fill + i) % m_ring.size()] = static_cast<uint8_t>(data[i]);
        m_fill += take;
        m_audioReceived += take;
        data += take;
        size -= take;
        m_changed.notify_all();
    }
    return true;
}

int NetConnection::OnProgress(void* self, long long, long long, long long, long long)
{
    NetConnection* connection = static_cast<NetConnection*>(self);
    std::lock_guard<std::mutex> guard(connection->m_lock);
    return connection->m_aborted ? 1 : 0;
}

}  // namespace audiolib
