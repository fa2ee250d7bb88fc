/*
 * Keeps the code in thread-local storage, starting at 0; reading doesn't reset it.
 */
#include "platform/audiolib/LastError.h"

namespace audiolib {

namespace {
thread_local int t_error = 0;
}

void SetError(int code)
{
    t_error = code;
}

int LastError()
{
    return t_error;
}

}  // namespace audiolib
