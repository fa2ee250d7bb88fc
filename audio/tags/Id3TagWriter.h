#pragma once
// Writing the ID3 tags (ID3v2 and ID3v1) of mp3 files through id3lib. The
// texts are UTF-8; "<?>" marks a field that is left as it is.

#include "platform/mfc/Afx.h"

// Title, artist, album and year replace their frames; a track "n/m" or "n"
// replaces the track frame. True when the file was saved; on failure (also
// for a damaged ID3v2 tag) it is byte for byte as it was.
bool WriteId3Tags(const CString& path, const CString& title, const CString& artist, const CString& album,
                  const CString& year, const CString& track);
