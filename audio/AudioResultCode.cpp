/*
 * Translates an audio library error into an AUDIORESULT code, choosing the table by the kind of
 * operation, since the same error can mean different things. A failed file open becomes a missing
 * file for local media but a connection failure for a URL.
 */
#include "audio/AudioResultCode.h"

#include "audio/AudioLibrary.h"

int32_t MapBassErrorToResult(AudioOperation operation, int bassError)
{
    switch (operation) {
    case AudioOperation::File:
        // This range maps by offset, so both sets of codes must keep the same order: the error one
        // above BASS_ERROR_WMA_LICENSE gives 9.
        if (bassError >= BASS_ERROR_WMA_LICENSE && bassError <= BASS_ERROR_WMA_CODEC)
            return AUDIORESULT_WMA_PROTECTED + (bassError - BASS_ERROR_WMA_LICENSE);
        // Other file errors share the music table.
        [[fallthrough]];
    case AudioOperation::Music:
        switch (bassError) {
        case BASS_ERROR_FILEOPEN:
        case BASS_ERROR_NOTFILE: return AUDIORESULT_FILE_MISSING;
        case BASS_ERROR_FORMAT:
        case BASS_ERROR_FILEFORM: return AUDIORESULT_UNSUPPORTED;
        default: return AUDIORESULT_OTHER;
        }
    case AudioOperation::CDTrack:
        switch (bassError) {
        case BASS_ERROR_FILEOPEN: return AUDIORESULT_FILE_MISSING;
        case BASS_ERROR_FORMAT:
        case BASS_ERROR_FILEFORM: return AUDIORESULT_UNSUPPORTED;
        case BASS_ERROR_NOCD: return AUDIORESULT_NO_CD;
        case BASS_ERROR_CDTRACK: return AUDIORESULT_CD_TRACK;
        case BASS_ERROR_NOTAUDIO: return AUDIORESULT_NOT_AUDIO;
        default: return AUDIORESULT_OTHER;
        }
    case AudioOperation::URL:
        switch (bassError) {
        case BASS_ERROR_FILEOPEN:
        case BASS_ERROR_NONET: return AUDIORESULT_URL_CONNECTION;
        case BASS_ERROR_ILLPARAM: return AUDIORESULT_URL_PARAMETER;
        case BASS_ERROR_TIMEOUT: return AUDIORESULT_URL_TIMEOUT;
        case BASS_ERROR_FILEFORM: return AUDIORESULT_URL_FORMAT;
        default: return AUDIORESULT_OTHER;
        }
    }
    // Reached only by an operation value outside the enum.
    return AUDIORESULT_OTHER;
}
