#pragma once
// Audio CDs: drives are numbered from 0 in the order they are found (there
// are no drive letters here). The drives are those libcdio finds, or the
// devices and disc images (.cue, .toc, .nrg) listed in the environment
// variable QUORIX_CD_DRIVES, separated by ':'.

#include "platform/audiolib/Bass.h"

#define BASS_CDID_CDDB 2  // the CDDB disc identifier, 8 hex digits
#define BASS_CDID_TEXT 4  // CD-TEXT: "TITLE<n>=..." and "PERFORMER<n>=..." texts, each ended by a null, then one more
#define BASS_SYNC_CD_ERROR 1000  // a sector could not be read; data is its number from the track's start

// The drive's maker, model and revision (an image's path); null past the last drive.
const char* BASS_CD_GetDriveDescription(DWORD drive);
// The drive's number on this platform; -1 past the last drive.
DWORD BASS_CD_GetDriveLetter(DWORD drive);
// -1 without a disc or past the last drive.
DWORD BASS_CD_GetTracks(DWORD drive);
// Bytes of 16-bit stereo at 44100 Hz (176400 a second); -1 for a data track.
DWORD BASS_CD_GetTrackLength(DWORD drive, DWORD track);
const char* BASS_CD_GetID(DWORD drive, DWORD id);
// Reads one track through the error-correcting reader; seekable.
HSTREAM BASS_CD_StreamCreate(DWORD drive, DWORD track, DWORD flags);
