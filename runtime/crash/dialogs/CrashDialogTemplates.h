#pragma once
// The crash dialogs' templates, which the program carries in itself: the
// crash dialog and the advanced crash dialog, with their controls' ids.

#include "platform/win32/Types.h"

namespace CrashDialogTemplates {

constexpr UINT kCrashDialog = 245;
constexpr UINT kAdvancedDialog = 199;

// The buttons; "Advanced ..." and "Exit program" end the dialogs with their
// ids (kCrashDialogAdvanced, kCrashDialogExitProgram).
constexpr int kSave = 3;
constexpr int kHelp = 0;
constexpr int kAdvanced = 901;
constexpr int kExitProgram = 902;

constexpr int kCrashText = 1000;
constexpr int kDisassembly = 1001;
constexpr int kCallStack = 1002;
constexpr int kRegisters = 1003;
constexpr int kReason = 1004;

constexpr char kCrashTitle[] = "Quorix Program Failure";
constexpr char kAdvancedTitle[] = "Quorix Program Failure - Advanced";
constexpr char kInformation[] =
    "Quorix has crashed because of an internal error and cannot go on.\n\n"
    "\"Save\" writes a diagnostic file \"crashdump_(date)_(time).txt\" into the program's folder. Please send it "
    "to the author together with a description of what you were doing when the crash happened. \"Help\" gives "
    "more details.";
constexpr char kReasonUnknown[] = "Crash reason: ???";

// Adds both templates to the program's dialog resources.
void Register();

}  // namespace CrashDialogTemplates
