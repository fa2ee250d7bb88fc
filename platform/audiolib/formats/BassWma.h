#pragma once
// Windows Media Audio files.

#include "platform/audiolib/Bass.h"

#define BASS_ERROR_WMA_LICENSE 1000  // the file is protected
#define BASS_ERROR_WMA 1001          // the decoding modules are missing
#define BASS_ERROR_WMA_DENIED 1002   // access denied
#define BASS_ERROR_WMA_CODEC 1003    // no decoder for the file's codec

HSTREAM BASS_WMA_StreamCreateFile(BOOL mem, const void* file, QWORD offset, QWORD length, DWORD flags);
