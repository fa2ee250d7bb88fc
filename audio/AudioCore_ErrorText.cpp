/*
 * Turns an error code of the sound library and its add-ons into a fixed English text for messages
 * and logs. It keeps no state and does not ask the library for the code.
 */
#include "audio/AudioCore.h"

// The caller passes a code it fetched right after the failed call. The result points to a string
// literal, so it is not freed and stays valid for the whole run.
const char* GAudioCore::GetBassErrorText(int code)
{
    switch (code) {
    // The library's own code for an unknown error, kept apart from the default below, which stands
    // for codes this table does not list.
    case -1: return "Some other mystery error";
    case 0: return "(no Error)";
    case 1: return "Memory error";
    case 2: return "Can't open the file";
    case 3: return "Can't find a free/valid driver";
    case 4: return "The sample buffer was lost";
    case 5: return "Invalid handle";
    case 6: return "Unsupported format";
    case 7: return "Invalid playback position";
    case 8: return "BASS_Init has not been successfully called";
    case 9: return "BASS_Start has not been successfully called";
    case 12: return "No CD in drive";
    case 13: return "Can't play the selected CD track";
    case 14: return "Already initialized";
    case 16: return "Not paused";
    case 17: return "Not an audio track";
    case 18: return "Can't get a free channel";
    case 19: return "An illegal type was specified";
    case 20: return "An illegal parameter was specified";
    case 21: return "No 3D support";
    case 22: return "No EAX support";
    case 23: return "Illegal device number";
    case 24: return "Not playing";
    case 25: return "Illegal sample rate";
    case 27: return "The stream is not a file stream (WAV/MP3/MP2/MP1/OGG)";
    case 29: return "No hardware voices available";
    case 31: return "The MOD music has no sequence data";
    case 32: return "No internet connection could be opened";
    case 33: return "Couldn't create the file";
    case 34: return "Effects are not enabled, DirectX 8.0 is required";
    case 35: return "The channel is playing";
    case 37: return "Requested data is not available";
    case 38: return "The channel is a \"decoding channel\"";
    case 39: return "A sufficient DirectX version is not installed";
    case 40: return "Connection timedout";
    case 41: return "Unsupported file format";
    case 42: return "Unavailable speaker";
    // From 1000 on the codes belong to the WMA add-on.
    case 1000: return "WMA can't be played: File is protected";
    case 1001: return "WMA can't be played: Windows Media Format Modules are required";
    case 1002: return "WMA can't be played: Access denied (user|pass is invalid)";
    case 1003: return "WMA can't be played: No appropriate codec is installed";
    // Also covers gaps such as 10, 11 and 15. The result is therefore never null and can go
    // straight into a %s.
    default: return "Unknown error";
    }
}
