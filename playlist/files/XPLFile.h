#pragma once
// An XPL playlist file as bytes: read whole and checked before anything is
// trusted, its song records read one after another, and built for saving.

#include "playlist/files/XPLHeader.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CSong;

inline constexpr const char* XPL_ERROR_NOT_VALID = "'%s' is not a valid XPL-Playlist.";
inline constexpr const char* XPL_ERROR_NO_PARSER =
    "No parser for this XPL-Version available!\nUnable to load playlist '%s'.";
inline constexpr const char* XPL_ERROR_DAMAGED = "XPL-Playlist seems to be demaged!\nUnable to load playlist '%s'.";

// Everything of a checked file but its records, which stay bytes until read.
struct XPLImage {
    SongRecordVersion version = SongRecordVersion::V112_1;
    XPLHeader header;
    // Only versions with a title-format block have them.
    CString strGroupFormat;
    CString strSongFormat;
    // The whole file; the song block lies at the offset, of the header's length.
    std::string bytes;
    size_t nSongBlockOffset = 0;
};

enum class XPLReadResult { Ok, CannotOpen, Failed };

// Opens the file denying writers, holds a lock on it while reading, and
// checks the version, the header and that the blocks lie within the file.
// CannotOpen for anything but a regular file (a folder, a FIFO, a device).
// Failed leaves one of the error formats above (with "%s" for the path).
XPLReadResult XPL_ReadImage(const CString& path, XPLImage& image, const char*& errorFormat);
// The same checks on bytes in memory, which the image takes over.
bool XPL_ParseImage(std::string bytes, XPLImage& image, const char*& errorFormat);

// Reads the records in turn, at most the header's count, and stops early when
// the song block is used up or broken. Each record's song, or null when it
// was dropped, goes to the callback, which returns false to stop reading.
// False when the file is damaged: a negative count, or a song block that
// ends or breaks before the count is reached.
bool XPL_ReadRecords(XPLImage& image, const std::function<bool(std::unique_ptr<CSong>)>& onRecord);

// The whole file for the header's state, the two title formats and the entries.
std::string XPL_BuildImage(XPLHeader header, const CString& groupFormat, const CString& songFormat,
                           const std::vector<CSong*>& entries);
// The songs' records in turn, appended to the block; where each record ends
// in the block is appended to ends.
void XPL_AppendRecords(std::string& block, const std::vector<const CSong*>& songs, std::vector<size_t>& ends);
// The whole file for the header's state, the two title formats and that
// many records built already, one after another.
std::string XPL_BuildImageOfRecords(XPLHeader header, const CString& groupFormat, const CString& songFormat,
                                    std::string_view records, int32_t count);
