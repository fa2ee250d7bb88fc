#include "platform/qt/X11SharedMemory.h"

#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstdlib>

namespace quorix::qt {

std::unique_ptr<X11SharedMemory> X11SharedMemory::Attach(xcb_connection_t* connection, size_t size)
{
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_shm_id);
    if (!extension || !extension->present)
        return nullptr;
    const int id = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
    if (id < 0)
        return nullptr;
    void* data = shmat(id, nullptr, 0);
    const uint32_t segment = xcb_generate_id(connection);
    xcb_generic_error_t* error =
        data == reinterpret_cast<void*>(-1) ? nullptr : xcb_request_check(connection, xcb_shm_attach_checked(connection, segment, id, 1));
    // Once both sides hold it, the segment goes away with the last of them.
    shmctl(id, IPC_RMID, nullptr);
    if (data == reinterpret_cast<void*>(-1))
        return nullptr;
    if (error) {
        std::free(error);
        shmdt(data);
        return nullptr;
    }
    return std::unique_ptr<X11SharedMemory>(new X11SharedMemory(connection, static_cast<uint8_t*>(data), size, segment));
}

X11SharedMemory::X11SharedMemory(xcb_connection_t* connection, uint8_t* data, size_t size, uint32_t segment)
    : m_connection(connection), m_data(data), m_size(size), m_segment(segment)
{
}

X11SharedMemory::~X11SharedMemory()
{
    xcb_shm_detach(m_connection, m_segment);
    // The server may still read what was sent last: it lets go of the memory first.
    std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    shmdt(m_data);
}

}  // namespace quorix::qt
