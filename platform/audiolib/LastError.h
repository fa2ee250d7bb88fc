#pragma once
// The per-thread code of the last failure (BASS_ErrorGetCode).

namespace audiolib {

void SetError(int code);
int LastError();

// Sets the code and returns the failure value of the call, so that a failing
// entry point reads "return Fail(BASS_ERROR_HANDLE, FALSE);".
template <typename T>
T Fail(int code, T value)
{
    SetError(code);
    return value;
}

}  // namespace audiolib
