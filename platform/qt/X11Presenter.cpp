#include "platform/qt/X11Presenter.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace quorix::qt {
namespace {

constexpr int kDepth = 24;
constexpr int kAlphaDepth = 32;
// A PutImage request's own fields before its pixels.
constexpr size_t kPutImageHeader = 24;
// Large parts go out in pieces, so that one request never holds the socket long.
constexpr size_t kLargestPut = 1 << 20;
// Rows copied together to be sent (a part narrower than the picture): a small
// buffer that stays, rather than one the size of a window.
constexpr size_t kLargestCopy = 64 * 1024;
// The shared ring: two halves, each room for about ten frames of an effect
// and a scrolling title beside it. Each change of halves costs a reply from
// the server, a wake-up of Qt's X thread: a larger half changes less often.
constexpr size_t kRingHalf = 1024 * 1024;
// Each part starts on a cache line of its own.
constexpr size_t kAlign = 64;
// A ring unused this long is given back. A playing song's time and seek bar
// put a part every second, so only a program at rest lets it go.
constexpr std::chrono::milliseconds kRingQuiet{2000};
// A ring pays off for a large part or a stream of parts. A lone small one (an
// info box's text every few seconds at rest) goes through the socket as
// cheaply, and would only make a ring to be given back again.
constexpr size_t kRingWorthy = 64 * 1024;
constexpr std::chrono::milliseconds kStreamGap{100};

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <class T>
using Reply = std::unique_ptr<T, FreeReply>;

bool PixelsLikeOurs(const xcb_setup_t* setup)
{
    if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST)
        return false;
    bool fits = false;
    for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it))
        if (it.data->depth == kDepth || it.data->depth == kAlphaDepth) {
            if (it.data->bits_per_pixel != 32 || it.data->scanline_pad != 32)
                return false;
            fits = fits || it.data->depth == kDepth;
        }
    return fits;
}

bool StandardMasks(const xcb_visualtype_t& visual)
{
    return visual._class == XCB_VISUAL_CLASS_TRUE_COLOR && visual.red_mask == 0xFF0000 &&
           visual.green_mask == 0xFF00 && visual.blue_mask == 0xFF;
}

// A part's room in the ring: its pixels, up to the next cache line.
size_t RingBytes(const QRect& r)
{
    const size_t bytes = static_cast<size_t>(r.width()) * 4 * static_cast<size_t>(r.height());
    return (bytes + kAlign - 1) & ~(kAlign - 1);
}

// Copies a row, making it opaque where the picture's alpha byte means nothing.
void CopyRow(uint8_t* to, const uint8_t* from, size_t pixels, bool setAlpha)
{
    if (!setAlpha) {
        std::memcpy(to, from, pixels * 4);
        return;
    }
    for (size_t i = 0; i < pixels; ++i) {
        uint32_t pixel;
        std::memcpy(&pixel, from + i * 4, 4);
        pixel |= 0xFF000000u;
        std::memcpy(to + i * 4, &pixel, 4);
    }
}

}  // namespace

std::unique_ptr<X11Presenter> X11Presenter::Create()
{
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection || !PixelsLikeOurs(xcb_get_setup(connection)))
        return nullptr;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen || screen->root_depth != kDepth)
        return nullptr;
    bool rootFits = false;
    uint32_t alphaVisual = 0;
    for (auto depths = xcb_screen_allowed_depths_iterator(screen); depths.rem; xcb_depth_next(&depths))
        for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem; xcb_visualtype_next(&visuals)) {
            if (visuals.data->visual_id == screen->root_visual)
                rootFits = StandardMasks(*visuals.data);
            if (depths.data->depth == kAlphaDepth && !alphaVisual && StandardMasks(*visuals.data))
                alphaVisual = visuals.data->visual_id;
        }
    if (!rootFits)
        return nullptr;
    return std::unique_ptr<X11Presenter>(new X11Presenter(connection, screen->root, screen->root_visual, alphaVisual));
}

X11Presenter::X11Presenter(xcb_connection_t* connection, uint32_t root, uint32_t visual, uint32_t alphaVisual)
    : m_connection(connection), m_visual(visual), m_alphaVisual(alphaVisual), m_gc(xcb_generate_id(connection))
{
    // Valid for every drawable of the screen's depth.
    const uint32_t noExposures = 0;
    xcb_create_gc(connection, m_gc, root, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
    const size_t longest = static_cast<size_t>(xcb_get_maximum_request_length(connection)) * 4;
    m_requestRoom = std::min(longest, kLargestPut) - kPutImageHeader;
    m_ringQuiet.setSingleShot(true);
    QObject::connect(&m_ringQuiet, &QTimer::timeout, [this] { RingQuiet(); });
}

X11Presenter::~X11Presenter()
{
    ReleaseRing();
    xcb_free_gc(m_connection, m_gc);
    if (m_alphaGc)
        xcb_free_gc(m_connection, m_alphaGc);
    xcb_flush(m_connection);
}

int X11Presenter::Depth(uint32_t window) const
{
    Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr));
    Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(m_connection, xcb_get_window_attributes(m_connection, window), nullptr));
    if (!geometry || !attributes)
        return 0;
    if (geometry->depth == kDepth && attributes->visual == m_visual)
        return kDepth;
    if (geometry->depth == kAlphaDepth && m_alphaVisual && attributes->visual == m_alphaVisual)
        return kAlphaDepth;
    return 0;
}

uint32_t X11Presenter::Context(uint32_t window, int depth)
{
    if (depth == kDepth)
        return m_gc;
    // Valid for every drawable of that depth.
    if (!m_alphaGc) {
        m_alphaGc = xcb_generate_id(m_connection);
        const uint32_t noExposures = 0;
        xcb_create_gc(m_connection, m_alphaGc, window, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
    }
    return m_alphaGc;
}

void X11Presenter::Put(uint32_t window, int depth, const uint8_t* bits, int stride, const QRegion& part, bool opaque)
{
    const uint32_t gc = Context(window, depth);
    // Our opaque pictures leave the alpha byte as it comes: a window with an
    // alpha channel gets it set.
    const bool setAlpha = opaque && depth == kAlphaDepth;
    size_t bytes = 0;
    for (const QRect& r : part)
        bytes += RingBytes(r);
    const auto now = std::chrono::steady_clock::now();
    const bool stream = now - m_lastPut < kStreamGap;
    m_lastPut = now;
    if (bytes > 0 && bytes <= kRingHalf && !m_ringTried && (bytes > kRingWorthy || stream)) {
        m_ringTried = true;
        m_ring = X11SharedMemory::Attach(m_connection, 2 * kRingHalf);
    }
    if (bytes == 0 || bytes > kRingHalf || !m_ring) {
        for (const QRect& r : part)
            Send(window, gc, depth, bits, stride, r, setAlpha);
        Flush();
        return;
    }
    // Armed once and looked at when it runs out, not re-armed for every part
    // of a stream.
    if (!m_ringQuiet.isActive())
        m_ringQuiet.start(kRingQuiet);
    size_t at = Reserve(bytes);
    for (const QRect& r : part) {
        const size_t rowBytes = static_cast<size_t>(r.width()) * 4;
        uint8_t* to = m_ring->Data() + at;
        for (int y = r.top(); y <= r.bottom(); ++y, to += rowBytes)
            CopyRow(to, bits + static_cast<ptrdiff_t>(y) * stride + static_cast<ptrdiff_t>(r.left()) * 4,
                    static_cast<size_t>(r.width()), setAlpha);
        xcb_shm_put_image(m_connection, window, gc, static_cast<uint16_t>(r.width()), static_cast<uint16_t>(r.height()),
                          0, 0, static_cast<uint16_t>(r.width()), static_cast<uint16_t>(r.height()),
                          static_cast<int16_t>(r.left()), static_cast<int16_t>(r.top()), static_cast<uint8_t>(depth),
                          XCB_IMAGE_FORMAT_Z_PIXMAP, 0, m_ring->Segment(), static_cast<uint32_t>(at));
        at += RingBytes(r);
    }
    Flush();
}

void X11Presenter::Flush()
{
    if (m_batches > 0) {
        m_unsent = true;
        return;
    }
    xcb_flush(m_connection);
}

X11Presenter::Batch::Batch(X11Presenter* presenter) : m_presenter(presenter)
{
    if (m_presenter)
        ++m_presenter->m_batches;
}

X11Presenter::Batch::~Batch()
{
    if (!m_presenter || --m_presenter->m_batches > 0 || !m_presenter->m_unsent)
        return;
    m_presenter->m_unsent = false;
    xcb_flush(m_presenter->m_connection);
}

size_t X11Presenter::Reserve(size_t bytes)
{
    if (m_used + bytes > kRingHalf) {
        Fence(m_half);
        m_half = 1 - m_half;
        AwaitFence(m_half);
        m_used = 0;
    }
    const size_t at = static_cast<size_t>(m_half) * kRingHalf + m_used;
    m_used += bytes;
    return at;
}

void X11Presenter::RingQuiet()
{
    const auto quiet = std::chrono::steady_clock::now() - m_lastPut;
    if (quiet < kRingQuiet)
        m_ringQuiet.start(std::chrono::ceil<std::chrono::milliseconds>(kRingQuiet - quiet));
    else
        ReleaseRing();
}

void X11Presenter::ReleaseRing()
{
    m_ringQuiet.stop();
    // Every part sent from the ring is read before it goes.
    for (int half : {0, 1})
        AwaitFence(half);
    m_ring.reset();
    m_ringTried = false;
    m_half = 0;
    m_used = 0;
}

void X11Presenter::Fence(int half)
{
    m_fence[half] = xcb_get_input_focus(m_connection).sequence;
    m_fenced[half] = true;
}

void X11Presenter::AwaitFence(int half)
{
    if (!m_fenced[half])
        return;
    m_fenced[half] = false;
    // Mostly here long since, read by Qt's X thread: no wait then.
    std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus_cookie_t{m_fence[half]}, nullptr));
}

void X11Presenter::Send(uint32_t window, uint32_t gc, int depth, const uint8_t* bits, int stride, const QRect& r,
                        bool setAlpha)
{
    const size_t rowBytes = static_cast<size_t>(r.width()) * 4;
    const bool copied = setAlpha || (r.height() > 1 && rowBytes != static_cast<size_t>(stride));
    const size_t room = copied ? std::min(m_requestRoom, kLargestCopy) : m_requestRoom;
    const int rowsAtOnce = static_cast<int>(std::max<size_t>(1, room / rowBytes));
    for (int y = r.top(); y <= r.bottom(); y += rowsAtOnce) {
        const int rows = std::min(rowsAtOnce, r.bottom() + 1 - y);
        const uint8_t* first = bits + static_cast<ptrdiff_t>(y) * stride + static_cast<ptrdiff_t>(r.left()) * 4;
        const uint8_t* data = first;
        if (copied && (setAlpha || rows > 1)) {
            m_rows.resize(rowBytes * static_cast<size_t>(rows));
            for (int i = 0; i < rows; ++i)
                CopyRow(m_rows.data() + rowBytes * static_cast<size_t>(i), first + static_cast<ptrdiff_t>(i) * stride,
                        static_cast<size_t>(r.width()), setAlpha);
            data = m_rows.data();
        }
        xcb_put_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, gc, static_cast<uint16_t>(r.width()),
                      static_cast<uint16_t>(rows), static_cast<int16_t>(r.left()), static_cast<int16_t>(y), 0,
                      static_cast<uint8_t>(depth), static_cast<uint32_t>(rowBytes * static_cast<size_t>(rows)), data);
    }
}

}  // namespace quorix::qt
