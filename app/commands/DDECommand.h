#pragma once
// The DDE command interface. Commands ("[append(\"path\")]" and the like)
// reach the running instance through its private instance channels; the
// grammar and the rules for dropping them are those of the shell's DDE
// conversation.

#include "platform/mfc/Afx.h"

// A command as it arrives: cut to 519 characters, dropped while the main
// window does not take input, else handed to OnDDECommand.
void OnDDEExecute(const CString& command);
// Logs the command; runs it unless the main window is not ready or is
// locked. Always TRUE.
BOOL OnDDECommand(const char* command);
// Parses "[word(\"argument\")]" for the words load_xpl, append+play, append,
// replace and execute, in this order, and runs the first that matches;
// anything else is ignored.
void ExecuteDDECommand(CString command);
