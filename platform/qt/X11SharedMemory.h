#pragma once
// A block of memory the X server reads pictures from (MIT-SHM), attached to
// the server for as long as the object lives.

#include <cstddef>
#include <cstdint>
#include <memory>

struct xcb_connection_t;

namespace quorix::qt {

class X11SharedMemory {
public:
    // Null when the server has no shared memory for us (no extension, or a
    // server on another machine).
    static std::unique_ptr<X11SharedMemory> Attach(xcb_connection_t* connection, size_t size);
    ~X11SharedMemory();
    X11SharedMemory(const X11SharedMemory&) = delete;
    X11SharedMemory& operator=(const X11SharedMemory&) = delete;

    uint8_t* Data() const { return m_data; }
    size_t Size() const { return m_size; }
    // The server's name of the segment.
    uint32_t Segment() const { return m_segment; }

private:
    X11SharedMemory(xcb_connection_t* connection, uint8_t* data, size_t size, uint32_t segment);

    xcb_connection_t* m_connection;
    uint8_t* m_data;
    size_t m_size;
    uint32_t m_segment;
};

}  // namespace quorix::qt
