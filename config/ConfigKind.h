#pragma once

#include <cstdint>

// Kinds of the configuration language's typed values; the names are those the
// value specifications use ("bool", "int", ...).
enum ConfigKind : int32_t {
    ConfigKind_None = -1,
    ConfigKind_Bool = 0,
    ConfigKind_Int = 1,
    ConfigKind_Float = 2,
    ConfigKind_Rgb = 3,   // COLORREF 0x00BBGGRR
    ConfigKind_Rgba = 4,  // 0xAARRGGBB
    ConfigKind_Ident = 5,
    ConfigKind_String = 6,
};
