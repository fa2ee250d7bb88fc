#pragma once
// Work the start needs later, done on a thread of its own while the main
// thread makes the application and opens the display: the font
// configuration, and the configuration language's shared scanners.

#include <thread>

class StartWarmUp {
public:
    // Starts the thread; the process's signal mask must be settled before.
    StartWarmUp();
    // Waits for the thread.
    ~StartWarmUp() { Finish(); }
    StartWarmUp(const StartWarmUp&) = delete;
    StartWarmUp& operator=(const StartWarmUp&) = delete;

    // Waits for the thread: before anything forks (a child of a process whose
    // thread allocates may find the allocator locked) or needs what it makes.
    void Finish();

private:
    std::thread m_thread;
};
