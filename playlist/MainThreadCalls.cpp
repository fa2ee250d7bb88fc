/*
 * Queues function objects for one thread through a message-only window. Post moves the call to the
 * heap and sends its address as a message; WindowProc, reached from the message loop or from
 * RunWaiting, takes the address back, runs the call and frees it. The mutex guards the published
 * window and instance, while the thread id is atomic so that IsMainThread needs no lock.
 */
#include "playlist/MainThreadCalls.h"

#include "platform/win32/Window.h"
#include "platform/win32/kernel/Module.h"
#include "platform/win32/kernel/Thread.h"
#include "platform/win32/window/Message.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace {

constexpr const char* kWindowClass = "Quorix_MainThreadCalls_WndClass";
constexpr UINT WM_RUN_CALL = WM_USER + 0x40;

// Posting and tear-down both take it, so that no call is posted to a window
// that is going away.
std::mutex g_lock;
MainThreadCalls* g_instance = nullptr;
HWND g_window = nullptr;
std::atomic<DWORD> g_threadId{0};

// A class that is already registered counts as success, so a second object in the same process can
// still create its window.
bool RegisterCallClass(WNDPROC procedure)
{
    const HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSA existing{};
    if (GetClassInfoA(instance, kWindowClass, &existing))
        return true;
    WNDCLASSA wc{};
    wc.lpfnWndProc = procedure;
    wc.hInstance = instance;
    wc.lpszClassName = kWindowClass;
    return RegisterClassA(&wc) != 0;
}

}  // namespace

MainThreadCalls::MainThreadCalls()
    : m_threadId(GetCurrentThreadId())
{
    if (RegisterCallClass(WindowProc))
        m_window = CreateWindowExA(0, kWindowClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                   GetModuleHandleA(nullptr), nullptr);
    // Published once the window exists. If creation failed, the null handle makes Post return
    // false, while IsMainThread still works.
    std::lock_guard<std::mutex> guard(g_lock);
    g_instance = this;
    g_window = m_window;
    g_threadId = m_threadId;
}

MainThreadCalls::~MainThreadCalls()
{
    {
        std::lock_guard<std::mutex> guard(g_lock);
        // An object created later may have replaced this one; its published window must then stay
        // in place.
        if (g_instance == this) {
            g_instance = nullptr;
            g_window = nullptr;
            g_threadId = 0;
        }
    }
    if (!m_window)
        return;
    // With the window unpublished, no new call can arrive. The queued messages still own their
    // heap objects, so these are deleted here without being run, before the window goes.
    MSG message{};
    while (PeekMessageA(&message, m_window, WM_RUN_CALL, WM_RUN_CALL, PM_REMOVE))
        delete reinterpret_cast<std::function<void()>*>(message.lParam);
    DestroyWindow(m_window);
}

bool MainThreadCalls::Post(std::function<void()> call)
{
    std::lock_guard<std::mutex> guard(g_lock);
    if (!g_window)
        return false;
    // Ownership passes to the message only once PostMessageA succeeds; until then the unique_ptr
    // frees the call on failure.
    auto owned = std::make_unique<std::function<void()>>(std::move(call));
    if (!PostMessageA(g_window, WM_RUN_CALL, 0, reinterpret_cast<LPARAM>(owned.get())))
        return false;
    owned.release();
    return true;
}

bool MainThreadCalls::IsMainThread()
{
    return g_threadId.load() == GetCurrentThreadId();
}

void MainThreadCalls::Run(std::function<void()> call)
{
    if (IsMainThread())
        call();
    else
        Post(std::move(call));
}

void MainThreadCalls::RunWaiting()
{
    // The handle is copied and the lock released before dispatching: a call that runs here may
    // itself Post, and the mutex is not recursive.
    HWND window = nullptr;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        window = g_window;
    }
    if (!window || !IsMainThread())
        return;
    // The filter lets through nothing but posted calls for this window, so waiting input or paint
    // messages are not handled early.
    MSG message{};
    while (PeekMessageA(&message, window, WM_RUN_CALL, WM_RUN_CALL, PM_REMOVE))
        DispatchMessageA(&message);
}

LRESULT CALLBACK MainThreadCalls::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_RUN_CALL)
        return DefWindowProcA(window, message, wParam, lParam);
    // Takes back the ownership that Post released, so the call is freed after it has run.
    const std::unique_ptr<std::function<void()>> call(reinterpret_cast<std::function<void()>*>(lParam));
    (*call)();
    return 0;
}
