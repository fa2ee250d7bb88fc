#pragma once
// The program's number, duration, track, byte-size and bitrate texts.

#include "platform/mfc/Afx.h"

// The integer part, plus 1 when the fraction is 0.5 or more (so negative
// values are truncated toward zero). The program only uses mode 0.
LONGLONG RoundDouble(double value, int mode = 0);
CString FormatTwoDigits(int value);
CString FormatMinSec(int minutes, int seconds);
// 3725 gives "1:02:05"; with words the unit's language text follows.
CString FormatDuration(LONGLONG seconds, bool words);
// "3/12" gives "03/12", "7" gives "07"; "<?>" stays.
CString PadTrackNumber(const CString& track);
// 1234567 gives "1.234.567"; a minus sign stays in front of the groups.
CString FormatNumberGrouped(LONGLONG value);
CString FormatByteSize(ULONGLONG bytes, bool withUnit, bool compact);
int SnapToMp3Bitrate(int kbps);
