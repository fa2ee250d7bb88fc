#pragma once
// The result codes of the audio core's opens, probes and CD check, and the
// audio library's error codes that lead to them for each kind of operation.

#include <cstdint>

#define AUDIORESULT_OK 0
#define AUDIORESULT_FILE_MISSING 1
#define AUDIORESULT_UNSUPPORTED 2
#define AUDIORESULT_CD_DEVICE 3
#define AUDIORESULT_NO_CD 4
#define AUDIORESULT_CD_CHECK 5
#define AUDIORESULT_CD_TRACK 6
#define AUDIORESULT_NOT_AUDIO 7
#define AUDIORESULT_WMA_PROTECTED 8
#define AUDIORESULT_WMA_MODULES 9
#define AUDIORESULT_WMA_DENIED 10
#define AUDIORESULT_WMA_CODEC 11
#define AUDIORESULT_URL_FORMAT 12
#define AUDIORESULT_URL_CONNECTION 13
#define AUDIORESULT_URL_TIMEOUT 15
#define AUDIORESULT_URL_PARAMETER 16
#define AUDIORESULT_OTHER (-1)

enum class AudioOperation { File, Music, CDTrack, URL };

// The result code of an open of this kind that failed with the library's error code.
int32_t MapBassErrorToResult(AudioOperation operation, int bassError);
