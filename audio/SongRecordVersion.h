#pragma once
// The versions of the song record in playlist files. The program writes
// only the newest, 112.1, and reads all of them.

enum class SongRecordVersion { V112_1, V111_1, V110_3, V110_2, V110_1, V109_1, V105_1 };
