#pragma once
// A PLS or M3U playlist on a web or FTP server, fetched and read for the
// add-URL dialog. Whoever runs the server chooses its entries, so only
// stream addresses (http, https, icy) are taken from it: local paths,
// devices, other schemes, further playlists and entries holding control
// characters are refused and logged.

#include "platform/mfc/Afx.h"

#include <atomic>
#include <cstddef>
#include <string>
#include <vector>

struct RemotePlaylistEntry {
    CString path;
    CString title;
};

enum class RemotePlaylistResult {
    Read,             // at least one stream entry
    FailedToReceive,  // no connection, an HTTP error, a time-out or a file over the size limit
    Unsupported,      // neither PLS nor M3U, or nothing in it that may be played
    Cancelled,
};

// A whole fetch ends after this, however steadily a slow server keeps sending.
constexpr long kRemotePlaylistTimeLimitMs = 20000;

struct RemotePlaylistLimits {
    size_t maxBytes = 1024 * 1024;
    long connectTimeoutMs = 10000;
    // A transfer that stalls this long (below one byte a second) ends.
    long readTimeoutSeconds = 15;
    long totalTimeoutMs = kRemotePlaylistTimeLimitMs;
};

// Blocks until the playlist is fetched and read; run it off the window's
// thread. Setting cancel ends it early. The entries refused are counted in
// refused when it is given.
RemotePlaylistResult FetchRemotePlaylist(const CString& url, const std::atomic<bool>& cancel,
                                         std::vector<RemotePlaylistEntry>& entries,
                                         const RemotePlaylistLimits& limits = {}, size_t* refused = nullptr);

// The stream entries of a playlist text fetched from url (its extension
// says PLS or M3U); relative entries are resolved against url.
RemotePlaylistResult ReadRemotePlaylist(const CString& url, const std::string& text,
                                        std::vector<RemotePlaylistEntry>& entries, size_t* refused = nullptr);
