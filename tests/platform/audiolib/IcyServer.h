#pragma once
// A small HTTP server on 127.0.0.1 for the URL-stream tests: one client at a
// time, answering with an "ICY 200 OK" or "HTTP/1.0 200 OK" status line, and
// streaming a body with ICY metadata blocks whose titles change, at a set
// pace, stalling on command or holding its answer back until told.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace media {

class IcyServer {
public:
    struct Options {
        std::string status = "ICY 200 OK";
        std::vector<std::string> headers = {"icy-name:Test Radio", "icy-genre:Test"};
        std::string body;                  // the audio bytes
        size_t metaInterval = 0;           // 0: no metadata
        std::vector<std::string> titles;   // one per block, the last one repeated
        std::string rawMeta;               // sent as every block instead, when set
        size_t bytesPerSecond = 0;         // 0: as fast as the client takes it
        size_t piece = 4096;               // bytes sent at a time without metadata
        size_t burst = 0;                  // bytes sent at once before the pace sets in, as radio servers do
        size_t stallAfter = 0;             // stall after this many audio bytes until Stall(false)
        bool answer = true;                // false: accept and say nothing
        bool hold = false;                 // answer only once Release() was called
        std::string rawResponse;           // sent as it stands, instead of all the above
    };

    explicit IcyServer(Options options)
        : m_options(std::move(options))
    {
        m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(m_socket, 4);
        socklen_t length = sizeof address;
        ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_stalled = m_options.stallAfter > 0;
        m_held = m_options.hold;
        m_thread = std::thread([this] { Serve(); });
    }

    ~IcyServer()
    {
        m_quit = true;
        ::shutdown(m_socket, SHUT_RDWR);
        ::close(m_socket);
        m_thread.join();
    }

    std::string Url(const std::string& path = "/stream") const
    {
        return "http://127.0.0.1:" + std::to_string(m_port) + path;
    }
    void Resume() { m_stalled = false; }
    void Release() { m_held = false; }
    std::string Request()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_request;
    }
    // The audio bytes sent so far, metadata left out.
    size_t AudioSent() const { return m_audioSent; }

private:
    bool Send(int client, const std::string& bytes)
    {
        size_t done = 0;
        while (done < bytes.size()) {
            if (m_quit)
                return false;
            const ssize_t sent = ::send(client, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            if (sent <= 0)
                return false;
            done += static_cast<size_t>(sent);
        }
        return true;
    }

    void Serve()
    {
        while (!m_quit) {
            const int client = ::accept(m_socket, nullptr, nullptr);
            if (client < 0)
                return;
            std::string request;
            char buffer[1024];
            while (request.find("\r\n\r\n") == std::string::npos) {
                const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
                if (got <= 0)
                    break;
                request.append(buffer, static_cast<size_t>(got));
            }
            {
                std::lock_guard<std::mutex> guard(m_lock);
                m_request = request;
            }
            Answer(client);
            ::close(client);
        }
    }

    void Answer(int client)
    {
        if (!m_options.rawResponse.empty()) {
            Send(client, m_options.rawResponse);
            return;
        }
        if (!m_options.answer) {
            while (!m_quit)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            return;
        }
        while (m_held && !m_quit)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::string head = m_options.status + "\r\n";
        for (const std::string& line : m_options.headers)
            head += line + "\r\n";
        if (m_options.metaInterval)
            head += "icy-metaint:" + std::to_string(m_options.metaInterval) + "\r\n";
        if (!Send(client, head + "\r\n"))
            return;
        const std::string& body = m_options.body;
        const size_t piece = m_options.metaInterval ? m_options.metaInterval : m_options.piece;
        size_t block = 0;
        const auto start = std::chrono::steady_clock::now();
        for (size_t offset = 0; offset < body.size(); offset += piece) {
            while (offset >= m_options.stallAfter && m_stalled && !m_quit)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            if (m_options.bytesPerSecond) {
                const size_t paced = offset > m_options.burst ? offset - m_options.burst : 0;
                const auto due = start + std::chrono::microseconds(paced * 1000000 / m_options.bytesPerSecond);
                std::this_thread::sleep_until(due);
            }
            const std::string audio = body.substr(offset, piece);
            if (!Send(client, audio))
                return;
            m_audioSent += audio.size();
            if (m_options.metaInterval && audio.size() == piece && offset + piece < body.size()
                && !Send(client, MetaBlock(block++)))
                return;
        }
    }

    std::string MetaBlock(size_t block) const
    {
        std::string text = m_options.rawMeta;
        if (text.empty() && !m_options.titles.empty())
            text = "StreamTitle='" + m_options.titles[std::min(block, m_options.titles.size() - 1)] + "';StreamUrl='';";
        const size_t length = (text.size() + 15) / 16;
        text.resize(length * 16, '\0');
        return std::string(1, static_cast<char>(length)) + text;
    }

    Options m_options;
    int m_socket = -1;
    int m_port = 0;
    std::atomic<bool> m_quit {false};
    std::atomic<bool> m_stalled {false};
    std::atomic<bool> m_held {false};
    std::atomic<size_t> m_audioSent {0};
    std::mutex m_lock;
    std::string m_request;
    std::thread m_thread;
};

}  // namespace media
