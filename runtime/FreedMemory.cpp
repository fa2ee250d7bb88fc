/*
 * Trims the glibc heap, asking for no spare bytes at its top.
 */
#include "runtime/FreedMemory.h"

#include <malloc.h>

void ReturnFreedMemory()
{
    malloc_trim(0);
}
