#pragma once
// Reading and writing the settings of the player and the loading manager.
// A setting that was never registered reads as its default.

#include "platform/mfc/Afx.h"

bool ReadSettingBool(const char* path, bool fallback);
// Clamped to the range.
int32_t ReadSettingInt(const char* path, int32_t fallback, int32_t low, int32_t high);
void WriteSettingBool(const char* path, bool value);
void WriteSettingInt(const char* path, int32_t value);
// Empty when the setting is missing.
CString ReadSettingString(const char* path);
void WriteSettingString(const char* path, const CString& value);
