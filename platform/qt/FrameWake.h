#pragma once
// The loop's sleep until a frame that is due soon. While an effect animates,
// the loop wakes for its timer 40 times a second; whatever the display's
// connection brings in between would wake it once more each time (a scrolling
// title alone brings back four property events, from the server and from the
// window manager, in two or three batches). A wait that ends within a frame
// sleeps here instead: only a post from another thread ends it early, and the
// display's events are taken when it ends.

namespace quorix::qt {

class FrameWake {
public:
    FrameWake();
    ~FrameWake();
    FrameWake(const FrameWake&) = delete;
    FrameWake& operator=(const FrameWake&) = delete;

    // False when the event could not be made: waits then go through Qt alone.
    bool IsReady() const { return m_event >= 0; }
    // From any thread: ends the sleep that runs, or the next one.
    void Wake();
    // Until woken or the time is up; a wake is taken, so the next sleep sleeps.
    void Sleep(int milliseconds);

private:
    int m_event;
};

}  // namespace quorix::qt
