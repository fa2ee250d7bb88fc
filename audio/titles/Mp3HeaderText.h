#pragma once
// The names of an MPEG frame header's fields, as the song information page
// shows them. The record is id3lib's; a null record gives the "unknown" text.

#include <id3/globals.h>

#include "platform/mfc/values/String.h"

CString Mp3Header_VersionLayerText(const Mp3_Headerinfo* header);
CString Mp3Header_ChannelModeText(const Mp3_Headerinfo* header);
CString Mp3Header_EmphasisText(const Mp3_Headerinfo* header);
CString Mp3Header_CrcText(const Mp3_Headerinfo* header);
