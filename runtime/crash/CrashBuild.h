#pragma once
// The program's build identity, which the crash report names and the
// symbol file must carry.

#include <cstdint>

constexpr uint32_t kProgramBuildNumber = 17528;
constexpr char kProgramBuildDate[] = "Tuesday, 10. January 2006 - 15:58:17";
constexpr char kProductName[] = "Quorix";
constexpr char kProductNameVersion[] = "Quorix v0.1.1.2";
