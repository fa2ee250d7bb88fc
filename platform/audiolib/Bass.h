#pragma once
// The audio library's entry points, called by the audio core: set-up, streams
// from files, from a stream procedure and from URLs, tracker modules, channel
// control, syncs, tags and visual data. Flag values, error codes and callback
// signatures are the ones the audio core passes and tests.

#include "platform/win32/Types.h"

typedef DWORD HSTREAM;
typedef DWORD HMUSIC;
typedef DWORD HCHANNEL;
typedef DWORD HSYNC;

#define BASSVERSION 0x10002

// Error codes (BASS_ErrorGetCode).
#define BASS_OK 0
#define BASS_ERROR_MEM 1
#define BASS_ERROR_FILEOPEN 2
#define BASS_ERROR_DRIVER 3
#define BASS_ERROR_BUFLOST 4
#define BASS_ERROR_HANDLE 5
#define BASS_ERROR_FORMAT 6
#define BASS_ERROR_POSITION 7
#define BASS_ERROR_INIT 8
#define BASS_ERROR_START 9
#define BASS_ERROR_NOCD 12
#define BASS_ERROR_CDTRACK 13
#define BASS_ERROR_ALREADY 14
#define BASS_ERROR_NOPAUSE 16
#define BASS_ERROR_NOTAUDIO 17
#define BASS_ERROR_NOCHAN 18
#define BASS_ERROR_ILLTYPE 19
#define BASS_ERROR_ILLPARAM 20
#define BASS_ERROR_DEVICE 23
#define BASS_ERROR_NOPLAY 24
#define BASS_ERROR_FREQ 25
#define BASS_ERROR_NOTFILE 27
#define BASS_ERROR_EMPTY 31
#define BASS_ERROR_NONET 32
#define BASS_ERROR_CREATE 33
#define BASS_ERROR_NOTAVAIL 37
#define BASS_ERROR_DECODE 38
#define BASS_ERROR_TIMEOUT 40
#define BASS_ERROR_FILEFORM 41
#define BASS_ERROR_UNKNOWN -1

// Configuration options (BASS_SetConfig).
#define BASS_CONFIG_UPDATEPERIOD 1
#define BASS_CONFIG_MAXVOL 3
#define BASS_CONFIG_CURVE_VOL 7
#define BASS_CONFIG_CURVE_PAN 8
#define BASS_CONFIG_NET_TIMEOUT 11
#define BASS_CONFIG_NET_BUFFER 12

// Set-up flags (BASS_Init).
// The sound card's output opens at BASS_Start instead of at once, so that a
// program can show itself first; until then nothing is mixed.
#define BASS_DEVICE_LATER 0x40000000

// Sample and stream flags.
#define BASS_SAMPLE_8BITS 1
#define BASS_SAMPLE_MONO 2
#define BASS_SAMPLE_FLOAT 0x100
#define BASS_STREAM_META 0x400000

// Module flags (BASS_MusicLoad).
#define BASS_MUSIC_RAMPS 0x400
#define BASS_MUSIC_FT2MOD 0x2000
#define BASS_MUSIC_POSRESET 0x8000
#define BASS_MUSIC_CALCLEN 0x20000
#define BASS_MUSIC_STOPBACK 0x80000
#define BASS_MUSIC_NOSAMPLE 0x100000
#define BASS_MUSIC_ATTRIB_PSCALER 2

// Channel states (BASS_ChannelIsActive).
#define BASS_ACTIVE_STOPPED 0
#define BASS_ACTIVE_PLAYING 1
#define BASS_ACTIVE_STALLED 2
#define BASS_ACTIVE_PAUSED 3

// Sync types (BASS_ChannelSetSync); a one-time sync is removed when it fires.
// A mix-time sync is called at once by the mix that fired it, before anyone
// can free its channel, instead of later on the sync thread (which drops the
// syncs of a channel freed meanwhile); its procedure must return quickly.
#define BASS_SYNC_END 2
#define BASS_SYNC_META 4
#define BASS_SYNC_SLIDE 5
#define BASS_SYNC_STALL 6
#define BASS_SYNC_MIXTIME 0x40000000u
#define BASS_SYNC_ONETIME 0x80000000u

// The data value of a slide sync names the attribute whose slide completed.
#define BASS_SLIDE_FREQ 1
#define BASS_SLIDE_VOL 2
#define BASS_SLIDE_PAN 3

// BASS_ChannelGetData: a plain byte count asks for sample data; these ask for
// a spectrum of 256, 512, 1024 or 2048 magnitudes (per channel with INDIVIDUAL).
#define BASS_DATA_FFT512 0x80000000u
#define BASS_DATA_FFT1024 0x80000001u
#define BASS_DATA_FFT2048 0x80000002u
#define BASS_DATA_FFT4096 0x80000003u
#define BASS_DATA_FFT_INDIVIDUAL 0x10

// Tag kinds (BASS_StreamGetTags).
#define BASS_TAG_ICY 4
#define BASS_TAG_META 5

// The end flag a stream procedure adds to its byte count.
#define BASS_STREAMPROC_END 0x80000000u

// Channel types (BASS_CHANNELINFO::ctype).
#define BASS_CTYPE_STREAM 0x10000
#define BASS_CTYPE_STREAM_OGG 0x10002
#define BASS_CTYPE_STREAM_MP1 0x10003
#define BASS_CTYPE_STREAM_MP2 0x10004
#define BASS_CTYPE_STREAM_MP3 0x10005
#define BASS_CTYPE_STREAM_WAV 0x40000
#define BASS_CTYPE_STREAM_WMA 0x10300
#define BASS_CTYPE_STREAM_CD 0x10200
#define BASS_CTYPE_MUSIC_MOD 0x20000

typedef void CALLBACK SYNCPROC(HSYNC handle, DWORD channel, DWORD data, void* user);
typedef DWORD CALLBACK STREAMPROC(HSTREAM handle, void* buffer, DWORD length, void* user);
typedef void CALLBACK DOWNLOADPROC(const void* buffer, DWORD length, void* user);

// Sixty bytes, as the audio core sizes it. dsver is the effects level the
// output offers; this output applies every effect itself and reports 8.
struct BASS_INFO {
    DWORD size;
    DWORD flags;
    DWORD hwsize;
    DWORD hwfree;
    DWORD freesam;
    DWORD free3d;
    DWORD minrate;
    DWORD maxrate;
    BOOL eax;
    DWORD minbuf;
    DWORD dsver;
    DWORD latency;
    DWORD initflags;
    DWORD speakers;
    DWORD freq;
};

struct BASS_CHANNELINFO {
    DWORD freq;
    DWORD chans;
    DWORD flags;
    DWORD ctype;
};

DWORD BASS_GetVersion();
// device 1 (or -1) is the default output, 0 the "no sound" device that keeps
// real-time pacing without a sound card; freq is the mixing rate.
BOOL BASS_Init(int device, DWORD freq, DWORD flags, HWND win, const void* dsguid);
// Opens an output put off by BASS_DEVICE_LATER (TRUE at once otherwise). A
// busy device gives BASS_ERROR_INIT and the output still waits.
BOOL BASS_Start();
BOOL BASS_GetInfo(BASS_INFO* info);
DWORD BASS_SetConfig(DWORD option, DWORD value);
DWORD BASS_GetConfig(DWORD option);
BOOL BASS_Stop();
BOOL BASS_Free();
int BASS_ErrorGetCode();
float BASS_GetCPU();

HSTREAM BASS_StreamCreateFile(BOOL mem, const void* file, QWORD offset, QWORD length, DWORD flags);
HSTREAM BASS_StreamCreate(DWORD freq, DWORD chans, DWORD flags, STREAMPROC* proc, void* user);
// http, https or ftp; connects and buffers before it returns. proc receives
// the stream's audio bytes as they arrive (metadata taken out) and a null
// block at the end.
HSTREAM BASS_StreamCreateURL(const char* url, DWORD offset, DWORD flags, DOWNLOADPROC* proc, void* user);
QWORD BASS_StreamGetLength(HSTREAM handle);
// What BASS_StreamGetLength and BASS_ChannelBytes2Seconds would tell of the
// stream BASS_StreamCreateFile makes of a file, without making it: a
// playlist's probe takes no channel and no lock of the engine.
BOOL BASS_StreamProbeFile(const char* file, QWORD* lengthBytes, float* seconds);
// The same of a file open as fd (it stays the caller's), size bytes long,
// whose first headBytes bytes and last tailBytes bytes the caller read into
// head and tail: the probe takes them from there, so that a file whose head
// and end were read for its tags is read once.
BOOL BASS_StreamProbeOpenFile(int fd, QWORD size, const void* head, size_t headBytes, const void* tail,
                              size_t tailBytes, QWORD* lengthBytes, float* seconds);
const char* BASS_StreamGetTags(HSTREAM handle, DWORD tags);
BOOL BASS_StreamFree(HSTREAM handle);

HMUSIC BASS_MusicLoad(BOOL mem, const void* file, QWORD offset, DWORD length, DWORD flags, DWORD freq);
// FALSE: the number of orders; TRUE: the play length in bytes.
QWORD BASS_MusicGetLength(HMUSIC handle, BOOL playlen);
const char* BASS_MusicGetName(HMUSIC handle);
BOOL BASS_MusicSetAttribute(HMUSIC handle, DWORD attrib, DWORD value);
BOOL BASS_MusicFree(HMUSIC handle);

BOOL BASS_ChannelPlay(DWORD handle, BOOL restart);
BOOL BASS_ChannelPause(DWORD handle);
BOOL BASS_ChannelStop(DWORD handle);
DWORD BASS_ChannelIsActive(DWORD handle);
// Bytes of the channel's own format; for a module MAKELONG(order, row × scaler).
QWORD BASS_ChannelGetPosition(DWORD handle);
BOOL BASS_ChannelSetPosition(DWORD handle, QWORD pos);
float BASS_ChannelBytes2Seconds(DWORD handle, QWORD pos);
BOOL BASS_ChannelGetInfo(DWORD handle, BASS_CHANNELINFO* info);
// freq 0 is the original rate, -1 unchanged; vol -1 unchanged; pan -101 unchanged.
BOOL BASS_ChannelGetAttributes(DWORD handle, DWORD* freq, DWORD* vol, int* pan);
BOOL BASS_ChannelSetAttributes(DWORD handle, int freq, int vol, int pan);
// vol -2 slides to silence and then stops the channel.
BOOL BASS_ChannelSlideAttributes(DWORD handle, int freq, int vol, int pan, DWORD time);
HSYNC BASS_ChannelSetSync(DWORD handle, DWORD type, QWORD param, SYNCPROC* proc, void* user);
BOOL BASS_ChannelRemoveSync(DWORD handle, HSYNC sync);
// Spectrum (BASS_DATA_FFT...) or sample data of what is being heard now.
DWORD BASS_ChannelGetData(DWORD handle, void* buffer, DWORD length);
// Left level in the low word, right in the high word, 0..32768, over the last 20 ms.
DWORD BASS_ChannelGetLevel(DWORD handle);
