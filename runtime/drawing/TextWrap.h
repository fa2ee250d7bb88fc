#pragma once
// Word wrapping to a width in pixels, for the fly-by help and for texts that
// must fit the screen.

#include "platform/mfc/Afx.h"

// The text broken into lines no wider than width pixels in the font, joined
// by "<br>". A word wider than a line breaks into pieces. With hyphenate,
// words may break at the marker character (or after a "-"); with justify,
// all lines but the last are padded with spaces between their words.
CString WrapText(const CString& text, int width, HFONT font, bool justify, bool hyphenate, char marker);
