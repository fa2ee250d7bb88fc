/*
 * Downloads a playlist with libcurl into memory and turns its text into a list of stream entries.
 * FetchRemotePlaylist checks the extension and runs one blocking transfer, whose callbacks share a
 * Transfer on its stack, then hands the received body to ReadRemotePlaylist. That picks the PLS or
 * M3U reader by the extension of the address, and TakeStreams filters what the reader found. The
 * size limit and cancellation act during the transfer, the entry rules on the complete text.
 */
#include "dialogs/RemotePlaylist.h"

#include "platform/audiolib/net/CurlLibrary.h"
#include "playlist/files/M3UFile.h"
#include "playlist/files/PLSFile.h"
#include "playlist/files/PlaylistPaths.h"
#include "runtime/files/PathUtils.h"
#include "runtime/log/LogFiles.h"
#include "runtime/text/InputKind.h"
#include "runtime/text/StringUtils.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <strings.h>

namespace {

// State of one download, passed to both curl callbacks as their user pointer. It borrows cancel,
// which must stay alive until easy_perform returns.
struct Transfer {
    std::string body;
    size_t maxBytes = 0;
    bool tooLarge = false;
    const std::atomic<bool>* cancel = nullptr;
};

// Appends a block that still fits; one that would pass maxBytes is dropped whole. With a limit of
// 1048576 and 1040000 bytes held, a block of 16384 would make 1056384, so 0 is returned, and curl
// ends the transfer with an error because fewer bytes were taken than offered.
size_t OnData(char* data, size_t size, size_t count, void* user)
{
    auto* transfer = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    if (transfer->body.size() + bytes > transfer->maxBytes) {
        transfer->tooLarge = true;
        return 0;
    }
    transfer->body.append(data, bytes);
    return bytes;
}

// Curl aborts the transfer when this returns nonzero, so setting cancel takes effect while
// easy_perform still blocks.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<Transfer*>(user)->cancel->load() ? 1 : 0;
}

bool IsStreamEntry(const CString& path)
{
    for (const char* scheme : {"http://", "https://", "icy://"})
        if (strncasecmp(path.GetString(), scheme, std::strlen(scheme)) == 0)
            return !IsPlaylistFile(path);
    return false;
}

// Searches the stored string by its length, so characters behind an embedded NUL are checked too.
bool HasControlCharacters(const CString& text)
{
    return std::any_of(text.str().begin(), text.str().end(), IsControlCharacter);
}

// The text for the log, its control characters written as \xNN.
std::string Printable(const CString& text)
{
    std::string printable;
    for (const char c : text.str()) {
        if (IsControlCharacter(c)) {
            // Four characters and the closing NUL: a line feed becomes \x0A. The cast below keeps
            // a negative char from widening into more than two hex digits.
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(c));
            printable += escaped;
        } else {
            printable += c;
        }
    }
    return printable;
}

template <typename Entry>
void TakeStreams(const CString& url, const std::vector<Entry>& read, std::vector<RemotePlaylistEntry>& entries,
                 size_t& refused)
{
    for (const Entry& entry : read) {
        // A NUL hides what follows it from the display, and other control
        // characters have no place in an address or a title.
        if (HasControlCharacters(entry.strPath) || HasControlCharacters(entry.strTitle)) {
            WriteProgramLog("Remote playlist %s: refused entry \"%s\" titled \"%s\" (control characters)",
                            url.GetString(), Printable(entry.strPath).c_str(), Printable(entry.strTitle).c_str());
        } else if (IsStreamEntry(entry.strPath)) {
            entries.push_back(RemotePlaylistEntry{entry.strPath, entry.strTitle});
            continue;
        } else {
            WriteProgramLog("Remote playlist %s: refused entry \"%s\" (only stream addresses are taken from a server)",
                            url.GetString(), entry.strPath.GetString());
        }
        // Reached by both refusals, since an accepted entry has already gone on to the next one.
        ++refused;
    }
}

}  // namespace

RemotePlaylistResult ReadRemotePlaylist(const CString& url, const std::string& text,
                                        std::vector<RemotePlaylistEntry>& entries, size_t* refused)
{
    entries.clear();
    size_t left = 0;
    if (HasFileExtension(url, "pls")) {
        std::vector<PLSEntry> read;
        PLS_LoadFile(text, url, read);
        TakeStreams(url, read, entries, left);
    } else if (HasFileExtension(url, "m3u")) {
        std::vector<M3UEntry> read;
        ReadM3U(text, url, read);
        TakeStreams(url, read, entries, left);
    }
    if (refused)
        *refused = left;
    return entries.empty() ? RemotePlaylistResult::Unsupported : RemotePlaylistResult::Read;
}

RemotePlaylistResult FetchRemotePlaylist(const CString& url, const std::atomic<bool>& cancel,
                                         std::vector<RemotePlaylistEntry>& entries, const RemotePlaylistLimits& limits,
                                         size_t* refused)
{
    entries.clear();
    if (!HasFileExtension(url, "pls") && !HasFileExtension(url, "m3u"))
        return RemotePlaylistResult::Unsupported;
    const audiolib::CurlLibrary* net = audiolib::GetCurlLibrary();
    if (!net)
        return RemotePlaylistResult::FailedToReceive;
    const std::unique_ptr<CURL, decltype(net->easy_cleanup)> curl(net->easy_init(), net->easy_cleanup);
    if (!curl)
        return RemotePlaylistResult::FailedToReceive;
    Transfer transfer;
    transfer.maxBytes = limits.maxBytes;
    transfer.cancel = &cancel;
    CURL* handle = curl.get();
    net->easy_setopt(handle, CURLOPT_URL, url.GetString());
    // The first address may be FTP, but a redirect may lead only to HTTP or HTTPS.
    net->easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https,ftp");
    net->easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    net->easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    net->easy_setopt(handle, CURLOPT_MAXREDIRS, 5L);
    net->easy_setopt(handle, CURLOPT_USERAGENT, "Quorix/0.1.1.2");
    // Turns an HTTP status of 400 or above into an error; otherwise the server's error page would
    // be read as a playlist.
    net->easy_setopt(handle, CURLOPT_FAILONERROR, 1L);
    net->easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    net->easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, limits.connectTimeoutMs);
    net->easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
    net->easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, limits.readTimeoutSeconds);
    net->easy_setopt(handle, CURLOPT_TIMEOUT_MS, limits.totalTimeoutMs);
    // Rejects a file whose announced size is too large; OnData enforces the same limit when no
    // size is announced.
    net->easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBytes));
    net->easy_setopt(handle, CURLOPT_WRITEFUNCTION, OnData);
    net->easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
    // Curl calls OnProgress only with its progress reporting switched on, which is what 0 does
    // here.
    net->easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    net->easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, OnProgress);
    net->easy_setopt(handle, CURLOPT_XFERINFODATA, &transfer);
    const CURLcode code = net->easy_perform(handle);
    // Tested before the curl code, so a cancelled fetch is reported as Cancelled and not as a
    // failure, even when the transfer had just completed.
    if (cancel)
        return RemotePlaylistResult::Cancelled;
    if (transfer.tooLarge)
        WriteProgramLog("Remote playlist %s: larger than %zu bytes, not read", url.GetString(), limits.maxBytes);
    if (code == CURLE_OPERATION_TIMEDOUT)
        WriteProgramLog("Remote playlist %s: not received in time", url.GetString());
    if (code != CURLE_OK)
        return RemotePlaylistResult::FailedToReceive;
    return ReadRemotePlaylist(url, transfer.body, entries, refused);
}
