#pragma once
// Every setting of the program with its kind, number of variants and
// default, registered in the settings store before quorix.cfg is read, and
// the ranges the numeric ones are pulled into after it was read.

class CConfigTree;

// In registration order, which is the order of the blocks and values in the
// written file.
void RegisterSettings(CConfigTree& settings);
// Brings every variant of every number setting to its registered kind,
// before any component reads it: a text that reads whole as a number counts
// as that number; NaN, any other text and the other kinds give the default;
// infinities and numbers out of range are pulled to the nearest bound (the
// setting's clamp range, which applies to variant 0, else all the kind can
// hold). Only in memory: the file keeps its text until the settings are next
// saved.
void ClampSettings(CConfigTree& settings);
