#pragma once
// The program log "Quorix.log" (every message the user was shown) and the
// error log "Error.log" (internal faults), in the program folder. Each call
// appends one complete, time-stamped entry; both are always active.

// The format always goes through the formatter: pass finished text as "%s".
void WriteProgramLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
void WriteErrorLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
