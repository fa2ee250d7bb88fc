#pragma once
// The time box's format comes from the skin: it is never handed to printf.
// Only "%[flags][width]d" conversions and "%%" are understood; every other
// character is copied as it stands.

#include "platform/mfc/Afx.h"

#include <cstdint>
#include <span>

// False for any other conversion, a width above kMaxTimeFieldWidth, or more
// conversions than values there are.
bool IsValidTimeFormat(const CString& format, int valueCount);
// The n-th conversion shows values[n]; the format must be valid.
CString FormatTimeText(const CString& format, std::span<const int32_t> values);

inline constexpr int kMaxTimeFieldWidth = 64;
