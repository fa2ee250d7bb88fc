#pragma once
// Base of everything a kernel HANDLE can stand for. Objects are shared:
// DuplicateHandle gives a second handle to the same object, which lives
// until its last handle is closed.

#include "platform/win32/Types.h"

class KernelObject {
public:
    virtual ~KernelObject() = default;
};

// An object WaitForSingleObject/WaitForMultipleObjects accept. Every method
// runs under the wait lock of Sync.cpp, so state changes and the scan of a
// wait never interleave.
class Waitable : public KernelObject {
public:
    // Takes the object if it is signalled (resets an auto-reset event, takes
    // a mutex); false when it is not.
    virtual bool TryAcquire(DWORD threadId) = 0;
    // Gives back what TryAcquire took, when a wait-all could not complete.
    virtual void Undo(DWORD threadId) = 0;
    // True when the state can change without a notification of the wait lock
    // (another process holds it), so waiters must look again now and then.
    virtual bool NeedsPolling() const { return false; }
};
