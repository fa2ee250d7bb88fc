/*
 * Runs threads as detached pthreads, each described by a ThreadObject shared between its handles
 * and the thread's own slot. CreateThread passes the object to ThreadMain and waits until the new
 * thread has published its id; ThreadMain then holds at the gate until the suspend count is 0,
 * runs the routine and finishes the object, which wakes the waits on it. Gate state is guarded by
 * gateLock, while id, priority and result are atomic and can be read through a handle at any time.
 * Sleeping and thread-local slots sit directly on system calls and pthread keys.
 */
#include "platform/win32/kernel/Thread.h"

#include "platform/win32/kernel/Error.h"
#include "platform/win32/kernel/HandleTable.h"
#include "platform/win32/kernel/Sync.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <ctime>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Marker values, not entries of the handle table: code that accepts them compares for them before
// any lookup.
const HANDLE kCurrentProcess = reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1));
const HANDLE kCurrentThread = reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-2));

// Signalled for good once the thread has finished. A wait takes nothing from it, so Undo has
// nothing to give back.
class ThreadObject : public Waitable {
public:
    bool TryAcquire(DWORD) override { return m_finished.load(); }
    void Undo(DWORD) override {}

    void Finish(DWORD exitCode)
    {
        // The code is stored before the flag, so whoever sees the thread finished also reads its
        // final code. The notify comes last and takes the wait lock, which the caller must not
        // hold.
        m_exitCode = exitCode;
        m_finished = true;
        NotifyWaiters();
    }
    bool Finished() const { return m_finished.load(); }
    DWORD ExitCode() const { return m_finished ? m_exitCode.load() : STILL_ACTIVE; }

    std::atomic<DWORD> id{0};
    std::atomic<int> priority{THREAD_PRIORITY_NORMAL};

    // Start gate: the creator waits for the id, the thread for its resume.
    std::mutex gateLock;
    // Serves both directions, creator and thread, so wakes use notify_all and each side tests its
    // own condition.
    std::condition_variable gate;
    DWORD suspendCount = 0;
    bool started = false;

    // Written before the pthread starts and only read by it afterwards, so no lock is needed.
    LPTHREAD_START_ROUTINE start = nullptr;
    LPVOID parameter = nullptr;

private:
    std::atomic<bool> m_finished{false};
    std::atomic<DWORD> m_exitCode{STILL_ACTIVE};
};

// The calling thread's object; made on first need for threads this layer
// did not start (the main thread), and finished when the thread ends.
struct CurrentThreadSlot {
    std::shared_ptr<ThreadObject> object;
    ~CurrentThreadSlot()
    {
        // A thread that returned through ThreadMain is finished already; others report exit code
        // 0.
        if (object && !object->Finished())
            object->Finish(0);
    }
};
thread_local CurrentThreadSlot t_current;

std::shared_ptr<ThreadObject> CurrentThread()
{
    if (!t_current.object) {
        t_current.object = std::make_shared<ThreadObject>();
        t_current.object->id = GetCurrentThreadId();
    }
    return t_current.object;
}

std::shared_ptr<ThreadObject> ResolveThread(HANDLE handle)
{
    if (handle == kCurrentThread)
        return CurrentThread();
    return HandleTable::Get<ThreadObject>(handle);
}

// Owns the heap-allocated shared pointer that CreateThread passed in: it copies it, then deletes
// it.
void* ThreadMain(void* raw)
{
    std::shared_ptr<ThreadObject> self = *static_cast<std::shared_ptr<ThreadObject>*>(raw);
    delete static_cast<std::shared_ptr<ThreadObject>*>(raw);
    t_current.object = self;
    {
        std::unique_lock guard(self->gateLock);
        self->id = GetCurrentThreadId();
        self->started = true;
        self->gate.notify_all();
        // Waiting releases gateLock, so the creator can go on while a suspended thread stays here
        // with its id already known.
        self->gate.wait(guard, [&] { return self->suspendCount == 0; });
    }
    self->Finish(self->start(self->parameter));
    return nullptr;
}

// A lower nice value means more processor time: priority 2 gives -6, -2 gives 6. The two extremes
// are fixed at 19 and -10 rather than multiplied.
int NiceFor(int priority)
{
    if (priority <= THREAD_PRIORITY_IDLE)
        return 19;
    if (priority >= THREAD_PRIORITY_TIME_CRITICAL)
        return -10;
    return -3 * priority;
}

}  // namespace

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T stackSize, LPTHREAD_START_ROUTINE start, LPVOID parameter,
                    DWORD creationFlags, LPDWORD threadId)
{
    if (!start) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    auto object = std::make_shared<ThreadObject>();
    object->start = start;
    object->parameter = parameter;
    // Set before the thread exists, so it cannot run past the gate.
    object->suspendCount = (creationFlags & CREATE_SUSPENDED) ? 1 : 0;

    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    // Nobody joins these threads; their end is seen through the object.
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    // Smaller sizes are raised to the minimum pthreads accept; 0 keeps the default size.
    if (stackSize > 0)
        pthread_attr_setstacksize(&attributes, std::max<SIZE_T>(stackSize, PTHREAD_STACK_MIN));
    pthread_t thread;
    auto* carried = new std::shared_ptr<ThreadObject>(object);
    const int error = pthread_create(&thread, &attributes, ThreadMain, carried);
    pthread_attr_destroy(&attributes);
    if (error != 0) {
        // ThreadMain did not run, so the pointer is still ours to free.
        delete carried;
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return NULL;
    }
    {
        // Without this wait the caller could get an id of 0, and SetThreadPriority would address
        // the wrong thread.
        std::unique_lock guard(object->gateLock);
        object->gate.wait(guard, [&] { return object->started; });
    }
    if (threadId)
        *threadId = object->id;
    SetLastError(ERROR_SUCCESS);
    return HandleTable::Insert(std::move(object));
}

BOOL GetExitCodeThread(HANDLE handle, LPDWORD exitCode)
{
    auto thread = ResolveThread(handle);
    if (!thread || !exitCode)
        return FALSE;
    *exitCode = thread->ExitCode();
    return TRUE;
}

DWORD GetThreadId(HANDLE handle)
{
    auto thread = ResolveThread(handle);
    return thread ? thread->id.load() : 0;
}

DWORD GetCurrentThreadId()
{
    // The kernel's thread id, read once per thread; setpriority takes the same number.
    thread_local const DWORD id = static_cast<DWORD>(gettid());
    return id;
}

DWORD GetCurrentProcessId()
{
    return static_cast<DWORD>(getpid());
}

HANDLE GetCurrentThread()
{
    return kCurrentThread;
}

HANDLE GetCurrentProcess()
{
    return kCurrentProcess;
}

std::shared_ptr<KernelObject> CurrentThreadObject()
{
    return CurrentThread();
}

// Returns the count before the call: from 2 it returns 2 and the thread stays held at 1; from 1
// the gate opens.
DWORD ResumeThread(HANDLE handle)
{
    auto thread = ResolveThread(handle);
    if (!thread)
        return static_cast<DWORD>(-1);
    std::lock_guard guard(thread->gateLock);
    const DWORD previous = thread->suspendCount;
    if (previous > 0 && --thread->suspendCount == 0)
        thread->gate.notify_all();
    return previous;
}

DWORD SuspendThread(HANDLE handle)
{
    auto thread = ResolveThread(handle);
    if (!thread)
        return static_cast<DWORD>(-1);
    std::lock_guard guard(thread->gateLock);
    // A count of 0 means the gate is open, after which nothing here can hold the thread.
    if (thread->suspendCount == 0) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return static_cast<DWORD>(-1);
    }
    return thread->suspendCount++;
}

BOOL TerminateThread(HANDLE handle, DWORD)
{
    auto thread = ResolveThread(handle);
    if (!thread)
        return FALSE;
    if (thread->Finished())
        return TRUE;
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
}

BOOL SetThreadPriority(HANDLE handle, int priority)
{
    auto thread = ResolveThread(handle);
    if (!thread)
        return FALSE;
    // Kept first and whatever setpriority answers, so GetThreadPriority reports the request. A
    // finished thread is skipped, as the system may have given its id to another.
    thread->priority = priority;
    if (!thread->Finished())
        setpriority(PRIO_PROCESS, static_cast<id_t>(thread->id.load()), NiceFor(priority));
    return TRUE;
}

int GetThreadPriority(HANDLE handle)
{
    auto thread = ResolveThread(handle);
    return thread ? thread->priority.load() : THREAD_PRIORITY_ERROR_RETURN;
}

void Sleep(DWORD milliseconds)
{
    if (milliseconds == 0) {
        sched_yield();
        return;
    }
    if (milliseconds == INFINITE) {
        for (;;)
            pause();
    }
    // 1500 ms becomes 1 s and 500000000 ns. nanosleep writes back the time left, so a signal
    // neither shortens the sleep nor starts it over.
    timespec remaining{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L};
    while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
    }
}

DWORD TlsAlloc()
{
    pthread_key_t key;
    // No destructor is registered, so what a thread stores in the slot is not freed when it ends.
    if (pthread_key_create(&key, nullptr) != 0) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return TLS_OUT_OF_INDEXES;
    }
    return static_cast<DWORD>(key);
}

BOOL TlsFree(DWORD index)
{
    if (pthread_key_delete(static_cast<pthread_key_t>(index)) != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TRUE;
}

LPVOID TlsGetValue(DWORD index)
{
    SetLastError(ERROR_SUCCESS);  // tells a stored NULL from a failure
    return pthread_getspecific(static_cast<pthread_key_t>(index));
}

BOOL TlsSetValue(DWORD index, LPVOID value)
{
    if (pthread_setspecific(static_cast<pthread_key_t>(index), value) != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TRUE;
}
