#pragma once
// The numbered commands the context menus offer and the main window carries
// out: one id per grouping formatter and per cached skin.

#include "platform/win32/Types.h"

inline constexpr UINT kFirstFormatterCommand = 40230;
inline constexpr UINT kFirstSkinCommand = 40430;
inline constexpr UINT kCommandRangeSize = 100;
