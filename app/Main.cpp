// Entry point of the player.
#include "platform/win32/ProgramFolder.h"

#include <cstdio>

int main()
{
    std::printf("Quorix v0.1.1.2\nProgram folder: %s\n", GetProgramFolder().c_str());
    return 0;
}
