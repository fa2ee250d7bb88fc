/*
 * Plays the engine's mix through an SDL device and closes that device while nothing plays. SDL's
 * thread runs Callback, which pulls the mix, notes its time and tells the keeper thread when
 * playing turns to quiet or back. Keep acts on these turns and on Wake, closing and reopening the
 * device. m_lock guards what they share but is released around opening and closing, because
 * Callback takes it too.
 */
#include "platform/audiolib/output/SdlOutput.h"

#include <pthread.h>

namespace audiolib {

namespace {
// A card that cannot be opened again (another program holds it) is tried
// again this often until it opens.
constexpr std::chrono::seconds kRetry {1};
}  // namespace

std::unique_ptr<SdlOutput> SdlOutput::Open(unsigned rate, MixFunction mix, Result& result,
                                           std::chrono::milliseconds quietSpell)
{
    std::unique_ptr<SdlOutput> output(new SdlOutput);
    const SdlLibrary& sdl = output->m_sdl;
    if (!sdl || sdl->InitSubSystem(SDL_INIT_AUDIO) != 0) {
        result = Result::NoDevice;
        return nullptr;
    }
    // SDL may return -1 when it cannot list the devices, though the default one may still open;
    // only 0 counts as none.
    if (sdl->GetNumAudioDevices(0) == 0) {
        sdl->QuitSubSystem(SDL_INIT_AUDIO);
        result = Result::NoDevice;
        return nullptr;
    }
    output->m_mix = std::move(mix);
    output->m_rate = rate;
    output->m_quietSpell = quietSpell;
    // The mix and the rate must be set by now, as the callback can run before OpenDevice returns.
    output->m_device = output->OpenDevice();
    if (output->m_device == 0) {
        // Without a keeper the destructor does nothing, so each failure from here back to the init
        // has to end the subsystem itself.
        sdl->QuitSubSystem(SDL_INIT_AUDIO);
        result = Result::Busy;
        return nullptr;
    }
    output->m_keeper = std::thread([self = output.get()] { self->Keep(); });
    result = Result::Opened;
    return output;
}

unsigned SdlOutput::OpenDevice()
{
    SDL_AudioSpec want {};
    want.freq = static_cast<int>(m_rate);
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = static_cast<Uint16>(kBlockFrames);
    want.callback = Callback;
    want.userdata = this;
    SDL_AudioSpec have {};
    // The null name asks for the default device. The final 0 allows no changes to the format, so
    // Callback can count on stereo floats.
    const unsigned device = m_sdl->OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device != 0)
        m_sdl->PauseAudioDevice(device, 0);
    return device;
}

SdlOutput::~SdlOutput()
{
    // An output that never opened the device has nothing to close.
    if (!m_keeper.joinable())
        return;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_quit = true;
    }
    m_changed.notify_all();
    // Once the keeper is joined, nothing else changes m_device.
    m_keeper.join();
    // Closing waits for a running callback, which may need the engine: the
    // engine never holds its lock while it destroys the output.
    if (m_device != 0)
        m_sdl->CloseAudioDevice(m_device);
    m_sdl->QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlOutput::Wake()
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_woken = true;
    }
    m_changed.notify_all();
}

uint64_t SdlOutput::Unplayed() const
{
    // The time is loaded first and stored last, so the block size is at least as recent as the
    // time. At 44100 Hz, 50 ms into a block of 4096 frames, 2205 are played and 1891 remain.
    const int64_t mixedAt = m_mixedAt.load(std::memory_order_acquire);
    const uint64_t block = m_blockFrames.load(std::memory_order_relaxed);
    const std::chrono::nanoseconds since(std::chrono::steady_clock::now().time_since_epoch().count() - mixedAt);
    const uint64_t played = static_cast<uint64_t>(std::chrono::duration<double>(since).count() * m_rate);
    return played < block ? block - played : 0;
}

bool SdlOutput::Asleep() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_device == 0;
}

void SdlOutput::Callback(void* self, unsigned char* stream, int bytes)
{
    SdlOutput& output = *static_cast<SdlOutput*>(self);
    float* out = reinterpret_cast<float*>(stream);
    const size_t samples = static_cast<size_t>(bytes) / sizeof(float);
    const bool quiet = !output.m_mix(out, samples / 2).playing;
    output.m_blockFrames.store(static_cast<uint32_t>(samples / 2), std::memory_order_relaxed);
    output.m_mixedAt.store(std::chrono::steady_clock::now().time_since_epoch().count(), std::memory_order_release);
    // The keeper hears of each change between playing and quiet, seldom.
    std::unique_lock<std::mutex> guard(output.m_lock);
    if (quiet == output.m_quiet)
        return;
    output.m_quiet = quiet;
    // Counted as well as flagged, so that a sound which starts and ends before the keeper looks
    // still shows.
    ++output.m_turns;
    guard.unlock();
    output.m_changed.notify_all();
}

void SdlOutput::Keep()
{
    pthread_setname_np(pthread_self(), "SdlOutputKeeper");
    std::unique_lock<std::mutex> guard(m_lock);
    while (!m_quit) {
        if (m_device == 0) {
            m_changed.wait(guard, [this] { return m_quit || m_woken; });
            if (m_quit)
                return;
            // Cleared before opening, so a Wake that arrives meanwhile is not wiped out.
            m_woken = false;
            guard.unlock();
            const unsigned device = OpenDevice();
            guard.lock();
            m_device = device;
            if (device == 0) {
                m_changed.wait_for(guard, kRetry, [this] { return m_quit; });
                // Stands in for a Wake, so the next pass tries the device again without waiting
                // for a change.
                m_woken = true;
            }
            continue;
        }
        if (!m_quiet) {
            m_changed.wait(guard, [this] { return m_quit || m_quiet; });
            continue;
        }
        // A change, or a mix that plays, starts the spell again.
        const uint64_t turns = m_turns;
        m_woken = false;
        if (m_changed.wait_for(guard, m_quietSpell, [&] { return m_quit || m_woken || m_turns != turns; }))
            continue;
        const unsigned device = m_device;
        guard.unlock();
        // The callback's last mix ends first; the device's thread ends with it.
        m_sdl->CloseAudioDevice(device);
        guard.lock();
        // m_woken stays as it is: a Wake during the close reopens the device on the next pass.
        m_device = 0;
        // A reopened device counts as playing until its first mix says otherwise, so the old quiet
        // does not start a new spell.
        m_quiet = false;
    }
}

}  // namespace audiolib
