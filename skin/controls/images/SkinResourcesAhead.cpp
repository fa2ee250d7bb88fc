/*
 * Decodes a list of resources on worker threads while the skin-building thread collects the
 * results. Each picture has a state guarded by m_lock: waiting, decoding, done, taken. Whoever
 * moves it from waiting to decoding, a worker in Claim or the reader in TakeFrom, is the one that
 * decodes it.
 */
#include "skin/controls/images/SkinResourcesAhead.h"

#include "platform/win32/gdi/GdiResource.h"

#include <algorithm>

namespace {

SkinResourcesAhead* g_active = nullptr;

// The main thread decodes too; beside it a few workers, leaving the other
// cores to the rest of the machine. At start the main window's build waited
// 5-14 ms for its pictures with three.
constexpr unsigned kMostWorkers = 5;

}  // namespace

SkinResourcesAhead::SkinResourcesAhead(const std::vector<UINT>& resources)
{
    // Sized before the first worker starts and not resized afterwards, so the pointers Claim hands
    // out stay valid.
    m_pictures.resize(resources.size());
    for (size_t i = 0; i < resources.size(); ++i)
        m_pictures[i].id = resources[i];
    const unsigned cores = std::max(1U, std::thread::hardware_concurrency());
    // With 8 cores and 40 resources this gives 5 workers; with one core it gives none, and
    // TakeFrom decodes each picture itself.
    const size_t workers = std::min<size_t>({kMostWorkers, cores - 1, resources.size()});
    for (size_t i = 0; i < workers; ++i)
        m_workers.emplace_back([this] {
            while (Picture* picture = Claim())
                Decode(*picture);
        });
    g_active = this;
}

SkinResourcesAhead::~SkinResourcesAhead()
{
    if (g_active == this)
        g_active = nullptr;
    {
        // Nothing more is begun; the workers end after their current picture.
        std::lock_guard lock(m_lock);
        for (Picture& picture : m_pictures)
            if (picture.state == State::kWaiting)
                picture.state = State::kTaken;
    }
    // Destroying a jthread joins it. The lock must be free by now, since a worker finishing its
    // picture takes it in Decode.
    m_workers.clear();
}

bool SkinResourcesAhead::Take(UINT id, long frame, CxImage& image)
{
    return g_active && frame == 0 && g_active->TakeFrom(id, image);
}

SkinResourcesAhead::Picture* SkinResourcesAhead::Claim()
{
    std::lock_guard lock(m_lock);
    for (Picture& picture : m_pictures) {
        if (picture.state == State::kWaiting) {
            picture.state = State::kDecoding;
            return &picture;
        }
    }
    return nullptr;
}

void SkinResourcesAhead::Decode(Picture& picture)
{
    CxImage image;
    image.SetFrame(0);
    const HRSRC resource = FindResourceA(nullptr, MAKEINTRESOURCEA(picture.id), "Skin");
    // A failure leaves an empty image but still ends as done below; otherwise a waiting reader
    // would never wake.
    if (!resource || !image.LoadResource(resource, CXIMAGE_FORMAT_UNKNOWN, nullptr))
        image.Destroy();
    {
        std::lock_guard lock(m_lock);
        picture.image = std::move(image);
        picture.state = State::kDone;
    }
    m_decoded.notify_all();
}

bool SkinResourcesAhead::TakeFrom(UINT id, CxImage& image)
{
    std::unique_lock lock(m_lock);
    const auto found =
        std::find_if(m_pictures.begin(), m_pictures.end(), [id](const Picture& p) { return p.id == id; });
    if (found == m_pictures.end() || found->state == State::kTaken)
        return false;
    Picture& picture = *found;
    if (picture.state == State::kWaiting) {
        picture.state = State::kDecoding;
        // Decode takes the same lock, which is not recursive, so holding it here would deadlock.
        lock.unlock();
        Decode(picture);
        lock.lock();
    }
    // Passes at once when the picture is already done, as after decoding it just above.
    m_decoded.wait(lock, [&picture] { return picture.state == State::kDone; });
    picture.state = State::kTaken;
    if (!picture.image.IsValid())
        return false;
    image = std::move(picture.image);
    return true;
}
