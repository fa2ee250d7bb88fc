#pragma once
// Numbers, rectangles, points and colours as the texts the program shows, logs
// and writes, and the colour and hexadecimal texts parsed back.

#include "platform/mfc/Afx.h"

#include <string>

CString IntToString(int value);
// Values of 2^31 and above print as negative numbers, as they always have.
CString DWordToString(DWORD value);
CString LongToString(LONG value);
CString Int64ToString(LONGLONG value);
CString FloatToString(float value);
CString DoubleToString(double value);
// 0 decimals: truncated toward zero; 1 to 6: that many; otherwise as FloatToString.
CString FloatToStringDecimals(float value, int decimals);
CString RectToString(const RECT& rect);
CString PointToString(const POINT& point);
// "+5", "-5", and the plus-minus sign before "0" for zero.
CString SignedIntToString(int value);
CString ColorToHtml(COLORREF color);
CString DWordToHex(DWORD value);
CString BytesToHex(const BYTE* bytes, DWORD count);

int CountDecimals(double value);
int HexDigitValue(char digit);
DWORD HexToUInt(const CString& text);
COLORREF TextToColor(const CString& text);
// alpha keeps the caller's value unless the text gives one.
COLORREF TextToColorAlpha(const CString& text, int& alpha);
// 0xAARRGGBB.
DWORD TextToColorAlphaStd(std::string text);
