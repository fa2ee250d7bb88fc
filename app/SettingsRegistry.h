#pragma once
// Every setting of the program with its kind, number of variants and
// default, registered in the settings store before quorix.cfg is read, and
// the ranges the numeric ones are pulled into after it was read.

class CConfigTree;

// In registration order, which is the order of the blocks and values in the
// written file.
void RegisterSettings(CConfigTree& settings);
// Only variant 0 and only in memory: the file keeps its text until the
// settings are next saved.
void ClampSettings(CConfigTree& settings);
