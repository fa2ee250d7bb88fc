/*
 * Keeps a doubly linked list of registered threads and stops them during a crash. Hook adds and
 * removes a thread's record on that thread itself. SuspendOthers tries for the list lock, raises
 * the hold flag and signals the threads to be held, whose handler OnSuspend notes the stack
 * pointer and sleeps on the flag; ResumeOthers clears it, wakes them and drops the lock.
 * WriteThreadTraces and ForEachOther take no lock of their own and rely on being called in
 * between.
 */
#include "runtime/crash/CrashThreadList.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <ctime>
#include <linux/futex.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

namespace CrashThreadList {

namespace {

pthread_mutex_t g_lock = PTHREAD_MUTEX_INITIALIZER;
CrashThreadRecord* g_head = nullptr;
// 1 while the crash handler holds the other threads; a futex word, so that
// they sleep until it is let go without waking in between.
std::atomic<int> g_holdThreads{0};
static_assert(sizeof g_holdThreads == sizeof(int) && std::atomic<int>::is_always_lock_free);
bool g_lockedForCrash = false;

int SuspendSignal()
{
    return SIGRTMIN + 7;
}

void Sleep(long nanoseconds)
{
    // An interrupted sleep goes on with the time left, which nanosleep writes back into wait. The
    // argument must stay below one second, as it fills only the nanosecond field.
    timespec wait{0, nanoseconds};
    while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
    }
}

// Runs on the suspended thread: park until the crash handler lets go.
void OnSuspend(int, siginfo_t*, void* context)
{
    CrashThreadRecord* record = CrashContext_Get().threadRecord;
    if (!record)
        return;
    const auto* registers = static_cast<const ucontext_t*>(context);
    // The interrupted code's stack pointer, not this handler's. It is stored before suspended is
    // set, so that whoever sees the flag true can read it.
    record->stackPointer = static_cast<uintptr_t>(registers->uc_mcontext.gregs[REG_RSP]);
    record->suspended.store(true);
    // The futex call is a bare system call, safe in a signal handler.
    while (g_holdThreads.load() != 0)
        syscall(SYS_futex, &g_holdThreads, FUTEX_WAIT_PRIVATE, 1, nullptr, nullptr, 0);
    record->suspended.store(false);
}

}  // namespace

void* EnsureSignalStack(stack_t* previous)
{
    stack_t current{};
    // If the query fails, this still reads as having no stack, and previous then receives a
    // disabled one.
    current.ss_flags = SS_DISABLE;
    if (sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE) &&
        current.ss_size >= kSignalStackSize)
        return nullptr;
    *previous = current;
    void* memory = mmap(nullptr, kSignalStackSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        return nullptr;
    stack_t stack{};
    stack.ss_sp = memory;
    stack.ss_size = kSignalStackSize;
    if (sigaltstack(&stack, nullptr) != 0) {
        munmap(memory, kSignalStackSize);
        return nullptr;
    }
    return memory;
}

void Hook(BOOL registering)
{
    CrashContext& context = CrashContext_Get();
    if (registering) {
        if (context.threadRecord)
            return;
        auto* record = new CrashThreadRecord{};
        record->name = context.name;
        record->threadId = gettid();
        record->context = &context;
        record->signalStack = EnsureSignalStack(&record->previousSignalStack);
        pthread_mutex_lock(&g_lock);
        record->next = g_head;
        if (g_head)
            g_head->previous = record;
        g_head = record;
        context.threadRecord = record;
        pthread_mutex_unlock(&g_lock);
        return;
    }
    CrashThreadRecord* record = context.threadRecord;
    if (!record)
        return;
    pthread_mutex_lock(&g_lock);
    if (record->previous)
        record->previous->next = record->next;
    else
        g_head = record->next;
    if (record->next)
        record->next->previous = record->previous;
    // Cleared before the delete, so that a suspend signal arriving later makes OnSuspend return
    // instead of touching a freed record.
    context.threadRecord = nullptr;
    pthread_mutex_unlock(&g_lock);
    if (record->signalStack) {
        // The kernel must let go of the mapping before it is unmapped, or the next signal would
        // run on memory that is gone.
        sigaltstack(&record->previousSignalStack, nullptr);
        munmap(record->signalStack, kSignalStackSize);
    }
    delete record;
}

void InstallSuspendHandler()
{
    struct sigaction action {};
    action.sa_sigaction = OnSuspend;
    action.sa_flags = SA_SIGINFO | SA_RESTART | SA_ONSTACK;
    // A parked thread must not be drawn into another signal's handler, so everything that can be
    // blocked is blocked.
    sigfillset(&action.sa_mask);
    sigaction(SuspendSignal(), &action, nullptr);
}

bool SuspendOthers()
{
    // The crashing thread may itself hold the lock (a fault while
    // registering); then go on without it rather than wait for ever.
    g_lockedForCrash = false;
    // Up to 1000 tries a millisecond apart, so about one second at most.
    for (int tries = 0; tries < 1000 && !g_lockedForCrash; ++tries) {
        g_lockedForCrash = pthread_mutex_trylock(&g_lock) == 0;
        if (!g_lockedForCrash)
            Sleep(1000000);
    }
    // Raised before any signal goes out: a thread that entered OnSuspend while this was 0 would
    // run straight on.
    g_holdThreads.store(1);
    const pid_t self = gettid();
    const auto held = [self](const CrashThreadRecord& record) {
        return record.threadId != self && !record.keepsRunning.load();
    };
    for (CrashThreadRecord* record = g_head; record; record = record->next)
        if (held(*record))
            tgkill(getpid(), record->threadId, SuspendSignal());
    // Give each thread a moment to park before its stack is read.
    for (int waited = 0; waited < 200; ++waited) {
        // At most 200 rounds of a millisecond: a thread that does not park, for instance because
        // it blocks the signal, delays the report by about 0.2 seconds.
        bool all = true;
        for (CrashThreadRecord* record = g_head; record; record = record->next)
            if (held(*record) && !record->suspended.load())
                all = false;
        if (all)
            break;
        Sleep(1000000);
    }
    return g_lockedForCrash;
}

void ResumeOthers()
{
    // Zero first, then the wake: a thread woken while the word is still 1 would go back to sleep.
    g_holdThreads.store(0);
    syscall(SYS_futex, &g_holdThreads, FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr, 0);
    if (g_lockedForCrash)
        pthread_mutex_unlock(&g_lock);
    g_lockedForCrash = false;
}

bool Holding()
{
    return g_holdThreads.load() != 0;
}

void KeepRunningAtCrash()
{
    // Does nothing on an unregistered thread, so it has to follow registration.
    if (CrashThreadRecord* record = CrashContext_Get().threadRecord)
        record->keepsRunning.store(true);
}

void WriteThreadTraces(TextSink& sink)
{
    for (CrashThreadRecord* record = g_head; record; record = record->next) {
        sink.Printf("Thread %08lx (%s)\n", static_cast<unsigned long>(record->threadId),
                    record->name ? record->name : "unknown");
        const CrashContext& context = *record->context;
        // traceIndex counts the traces ever recorded, not the slots in use. At 20, count is 16 and
        // the loop reads slots 4 to 15, then 0 to 3; at 3, it reads slots 0 to 2.
        const uint32_t count = context.traceIndex < CrashContext::kTraceCount ? context.traceIndex
                                                                                : CrashContext::kTraceCount;
        for (uint32_t i = 0; i < count; ++i) {
            const CrashTracePoint& trace =
                context.traces[(context.traceIndex - count + i) % CrashContext::kTraceCount];
            if (trace.file)
                sink.Printf("\t%s(%d)\n", trace.file, trace.line);
        }
    }
}

void ForEachOther(void (*visit)(const CrashThreadRecord& record, void* data), void* data)
{
    const pid_t self = gettid();
    for (CrashThreadRecord* record = g_head; record; record = record->next)
        if (record->threadId != self)
            visit(*record, data);
}

}  // namespace CrashThreadList
