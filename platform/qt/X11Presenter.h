#pragma once
// Puts parts of a window's picture into its X window, on the application's
// connection, without waiting for the server: Qt's shared-memory backing
// store asked the server for a reply before it painted over a part it had
// sent the frame before (a wake-up of two threads per frame).
//
// Parts go through a ring of shared memory in two halves: a part is copied in
// after the last, and each time the ring moves on to the other half the
// server is asked for a reply to everything sent so far. That reply has long
// come when the ring gets back to the half (a wait only when the server is
// that far behind), so the fences cost a wake-up of Qt's X thread every few
// frames. A part larger than a half goes out through the socket instead.
// A ring that no part has used for a while (the program idles) is given
// back once the server has read it; the next part makes a new one.

#include "platform/qt/X11SharedMemory.h"

#include <QRegion>
#include <QTimer>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct xcb_connection_t;

namespace quorix::qt {

class X11Presenter {
public:
    // Null when the application does not run on X11 or the server does not
    // keep 24-bit pixels in 32 bits, least significant byte first, as our
    // pictures do.
    static std::unique_ptr<X11Presenter> Create();
    ~X11Presenter();
    X11Presenter(const X11Presenter&) = delete;
    X11Presenter& operator=(const X11Presenter&) = delete;

    // How the window takes our pictures: the depth of its visual, 24 (the
    // screen's own) or 32 (with an alpha channel, premultiplied), with
    // 8-bit red, green and blue in our order; 0 when it takes them otherwise.
    // Asks the server: once per window.
    int Depth(uint32_t window) const;
    // Sends the part (window coordinates, inside the picture) of the picture
    // of 32-bit pixels 0xAARRGGBB, top row first, to a window of that depth;
    // an opaque picture's alpha byte is not looked at.
    void Put(uint32_t window, int depth, const uint8_t* bits, int stride, const QRegion& part, bool opaque);

    // Something else was written on the connection (a title): it goes out as
    // the next batch ends, in the same write as the parts put.
    void SendWithNextBatch() { m_unsent = true; }

    // While one is held, the parts put go out together as the last ends: one
    // write to the server for every window shown at a turn, rather than a
    // poll and a write for each.
    class Batch {
    public:
        explicit Batch(X11Presenter* presenter);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        X11Presenter* m_presenter;
    };

private:
    X11Presenter(xcb_connection_t* connection, uint32_t root, uint32_t visual, uint32_t alphaVisual);
    // The graphics context for windows of the depth, made on the first of them.
    uint32_t Context(uint32_t window, int depth);
    // Through the socket, in requests of the largest size the server takes.
    void Send(uint32_t window, uint32_t gc, int depth, const uint8_t* bits, int stride, const QRect& r, bool opaque);
    // Sends what was put, or leaves it to the batch held.
    void Flush();
    // Room in the ring for so many bytes: its start in the ring.
    size_t Reserve(size_t bytes);
    // Asks for a reply to all sent so far, to be waited for before `half` is written again.
    void Fence(int half);
    void AwaitFence(int half);
    // The ring unused since the quiet time is given back; else looked at again then.
    void RingQuiet();
    void ReleaseRing();

    xcb_connection_t* m_connection;
    uint32_t m_visual;
    uint32_t m_alphaVisual;  // 0 without one
    uint32_t m_gc;
    uint32_t m_alphaGc = 0;
    size_t m_requestRoom;
    std::vector<uint8_t> m_rows;  // the rows of a part narrower than the picture

    std::unique_ptr<X11SharedMemory> m_ring;  // made on the first part that fits it
    bool m_ringTried = false;
    int m_half = 0;
    size_t m_used = 0;               // written of the current half
    unsigned m_fence[2] = {0, 0};    // the sequence of the reply each half waits for
    bool m_fenced[2] = {false, false};
    QTimer m_ringQuiet;              // runs from the first part through the ring
    std::chrono::steady_clock::time_point m_lastPut;
    int m_batches = 0;        // batches held
    bool m_unsent = false;    // parts put (or requests written) in a batch, not yet flushed
};

}  // namespace quorix::qt
