#pragma once
// One command of a command line: its code, how it completes, and up to two
// argument texts. Texts are kept whole, whatever their length.

#include "platform/mfc/Afx.h"

#include <cstdint>
#include <optional>

enum CommandCode : int32_t {
    CMD_EXIT = 0,
    CMD_CENTER = 1,
    CMD_WAIT = 2,
    CMD_PLAY = 3,
    CMD_PAUSE = 4,
    CMD_STOP = 5,
    CMD_PREV = 6,
    CMD_NEXT = 7,
    CMD_VOLUME_UP = 8,
    CMD_VOLUME_DOWN = 9,
    CMD_VOLUME_SET = 10,
    CMD_VOLUME_SLIDE = 11,
    CMD_SEEK_UP = 12,
    CMD_SEEK_DOWN = 13,
    CMD_SEEK_SET = 14,
    CMD_SHUFFLE = 15,
    CMD_FAVONLY = 16,
    CMD_APPEND = 17,
    CMD_REPLACE = 18,
    CMD_AUTOLINK = 19,
};

enum CommandKind : int32_t {
    CMDKIND_IMMEDIATE = 0,
    CMDKIND_TIMED = 1,    // completes after a delay
    CMDKIND_LOADING = 2,  // completes when the loading manager calls back
};

struct CommandRecord {
    int32_t code = CMD_EXIT;
    int32_t kind = CMDKIND_IMMEDIATE;
    std::optional<CString> text1;
    std::optional<CString> text2;
};
