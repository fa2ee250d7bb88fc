#pragma once
// Tag saves never touch the song file until the new file is complete: the
// new content is made in a temporary file beside the song (FileSave), flushed
// and put in the song's place only when everything succeeded; the song keeps
// its owner, group, mode and every hard link. A song reached through a
// symbolic link is saved where the link points, and the link stays. Only a
// regular file is saved, and opening the song never blocks (a FIFO put in its
// place). The song is held locked (an exclusive flock) for the whole save,
// and is read through the locked descriptor alone: a second save of it (by
// any of its names) meanwhile is refused, and a song that another program
// changed or replaced while it was read is not saved over. On every failure
// the temporary file is removed and the song stays byte for byte as it was.

#include "platform/mfc/Afx.h"
#include "platform/win32/files/FileSave.h"

#include <cstdio>
#include <functional>
#include <string>

// edit receives the song open for reading and the empty temporary file, and
// returns true when the temporary file is complete; it works through their
// descriptors only, never by the temporary file's name. The song's permission
// bits carry over. False when the song is no regular file, the song or the
// temporary file cannot be opened, another save holds the song, edit fails,
// the song changed meanwhile, or the replace fails; why (when given) then
// receives the reason: another save, another program's change, or the
// system's error where opening the song or making, writing or replacing the
// file failed (a song its owner may not read, a full disk, the file-size
// limit).
bool SaveThroughTemporaryFile(const CString& path, const std::function<bool(int song, FileSave& temp)>& edit,
                              std::string* why = nullptr);

// Copies the bytes of from between begin and end (or its end) to to's offset.
bool CopyFileRange(int from, off_t begin, off_t end, FileSave& to);

// A stdio stream over a duplicate of fd: the same file and offset, closed on its own.
FilePtr StreamOf(int fd, const char* mode);
// A stdio stream for reading the file; null unless it is a regular file. Never blocks (a FIFO).
FilePtr OpenRegularStream(const char* path);
