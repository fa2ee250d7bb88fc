// Entry point of the player.
#include "platform/win32/ProgramFolder.h"
#include "runtime/crash/CrashHandler.h"

#include <cstdio>

int main(int argc, char** argv)
{
    // Before anything else can fail.
    InstallCrashHandler();
    RunCrashTests(argc, argv);
    std::printf("Quorix v0.1.1.2\nProgram folder: %s\n", GetProgramFolder().c_str());
    return 0;
}
