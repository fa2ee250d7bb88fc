/*
 * Answers version queries with constants; nothing is probed.
 */
#include "runtime/SystemVersion.h"

float GetShlwapiVersion()
{
    return 6.0f;
}

OSVersionCode GetOSVersion()
{
    return OS_NT_OTHER;
}
