#pragma once
// The four scanners of the configuration language, compiled once per process
// and shared by every tree.

#include "config/scanner/ConfigScanner.h"

#include <cstdint>

// Token ids of the main scanner; the names are those the error messages print.
enum ConfigTokenKind : int32_t {
    tkWhiteSpace = 0,
    tkInitialMarker = 6,
    tkBlockHead = 7,
    tkBlockEnd = 8,
    tkBool = 9,
    tkFloat = 10,
    tkInt = 11,
    tkString = 12,
    tkValueName = 13,
    tkValueSpec = 14,
    tkIdentifier = 15,
    tkTerminator = 16,
    tkColorIndexInit = 17,
    tkColorIndexFollow = 18,
    tkColorHex3 = 19,
    tkColorHex3Alpha = 20,
    tkColorHex6 = 21,
    tkColorHex6Alpha = 22,
    tkColorRGB = 23,
    tkColorRGBAlpha = 24,
    tkUnexpected = 25,
};

// Ids of the block-head re-scan.
enum BlockHeadToken : int32_t { bhName = 5, bhOpen = 6, bhOther = 7 };

// Ids of the re-scan of a value's kind and range.
enum ValueSpecToken : int32_t {
    vsOpen = 7,
    vsClose = 8,
    vsWord = 9,
    vsNumber = 10,
    vsColon = 11,
    vsComma = 12,
    vsOther = 13,
};

struct ConfigScanners {
    ConfigScanner m_Main;
    ConfigScanner m_Number;     // tkFloat, tkInt or tkUnexpected
    ConfigScanner m_BlockHead;  // BlockHeadToken
    ConfigScanner m_ValueSpec;  // ValueSpecToken
};

// Compiles the four scanners on first use (thread-safe) and returns them.
const ConfigScanners& ConfigScanners_Get();

// Compiles the four rule sets afresh; ConfigScanners_Get keeps one result.
ConfigScanners ConfigScanners_Compile();
