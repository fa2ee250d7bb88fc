#pragma once
// What an input is, by its extension or URL form: stream, module and
// playlist files, audio-CD tracks ("CDA=<drive>:<track index>"), remote
// audio files, radio streams and remote playlists. Extensions, schemes and
// prefixes compare without regard to case.

#include "platform/mfc/Afx.h"

// Stream, module, CD track, remote audio, radio stream, playlist, or an
// existing folder (remote playlists are not included).
bool IsSupportedInput(const CString& path);
bool IsStreamFile(const CString& path);
bool IsModuleFile(const CString& path);
bool IsPlaylistFile(const CString& path);
bool IsCDTrack(const CString& path);
// Drive number in the low 16 bits, track index (0-based) in the high 16;
// -1 when the text is no CD track.
LONG ParseCDTrack(const CString& path);
bool IsRemoteAudioUrl(const CString& text);
// An http:// or icy:// URL that names no audio file and has a port 1..65535.
bool IsRadioStreamUrl(const CString& text);
bool IsRemotePlaylistUrl(const CString& text);
