/*
 * Volume access through ALSA's simple mixer. AlsaSystem opens the card and hands out an
 * AlsaMixerDevice that owns the mixer handle; its methods look up the element for a line each time
 * and read or set it. Changes travel by flags: TakeChanges lets ALSA handle pending events, which
 * calls ElementChanged, which raises the line's flag, and TakeChanges then collects and clears the
 * flags. InstalledMixerSystem picks between this system and one installed in its place.
 */
#include "platform/win32/mm/MixerDevice.h"

#include <alsa/asoundlib.h>

#include <poll.h>

#include <atomic>
#include <mutex>

namespace quorix::win {

namespace {

constexpr const char* kCard = "default";

const char* ElementName(MixerLine line) { return line == MixerLine::Speakers ? "Master" : "PCM"; }

struct MixerCloser {
    void operator()(snd_mixer_t* mixer) const { snd_mixer_close(mixer); }
};
using MixerPtr = std::unique_ptr<snd_mixer_t, MixerCloser>;

// A machine without sound card is an ordinary case here, not one for stderr.
void QuietAlsaErrors(const char*, int, const char*, int, const char*, ...) {}

MixerPtr OpenCard()
{
    // The error handler is global to the ALSA library, so it is set once however often the card is
    // opened.
    static std::once_flag quiet;
    std::call_once(quiet, [] { snd_lib_error_set_handler(&QuietAlsaErrors); });
    snd_mixer_t* raw = nullptr;
    if (snd_mixer_open(&raw, 0) < 0)
        return nullptr;
    // Owned from here on, so the early return below closes the mixer too.
    MixerPtr mixer(raw);
    if (snd_mixer_attach(raw, kCard) < 0 || snd_mixer_selem_register(raw, nullptr, nullptr) < 0 ||
        snd_mixer_load(raw) < 0)
        return nullptr;
    return mixer;
}

class AlsaMixerDevice : public MixerDevice {
public:
    // Hooks each line that has a playback volume; a line without one is skipped, and its flag then
    // stays false.
    explicit AlsaMixerDevice(MixerPtr mixer) : m_mixer(std::move(mixer))
    {
        for (MixerLine line : {MixerLine::Speakers, MixerLine::WaveOut}) {
            snd_mixer_elem_t* element = Find(line);
            if (!element)
                continue;
            snd_mixer_elem_set_callback(element, &AlsaMixerDevice::ElementChanged);
            // ALSA keeps this pointer into the object, so the device must stay at one address
            // while the mixer is open.
            snd_mixer_elem_set_callback_private(element, &m_changed[Index(line)]);
        }
    }

    bool VolumeRange(MixerLine line, long& minimum, long& maximum) override
    {
        snd_mixer_elem_t* element = Find(line);
        return element && snd_mixer_selem_get_playback_volume_range(element, &minimum, &maximum) == 0;
    }

    bool GetVolume(MixerLine line, long& value) override
    {
        snd_mixer_elem_t* element = Find(line);
        return element &&
               snd_mixer_selem_get_playback_volume(element, SND_MIXER_SCHN_FRONT_LEFT, &value) == 0;
    }

    bool SetVolume(MixerLine line, long value) override
    {
        snd_mixer_elem_t* element = Find(line);
        return element && snd_mixer_selem_set_playback_volume_all(element, value) == 0;
    }

    // Polls with a timeout of 0, so it returns at once when nothing is pending. Several changes to
    // a line between two calls yield one entry, as a flag holds no count.
    std::vector<MixerLine> TakeChanges() override
    {
        const int count = snd_mixer_poll_descriptors_count(m_mixer.get());
        if (count > 0) {
            std::vector<pollfd> fds(static_cast<size_t>(count));
            const int filled = snd_mixer_poll_descriptors(m_mixer.get(), fds.data(), static_cast<unsigned>(count));
            unsigned short revents = 0;
            if (filled > 0 && poll(fds.data(), static_cast<nfds_t>(filled), 0) > 0 &&
                snd_mixer_poll_descriptors_revents(m_mixer.get(), fds.data(), static_cast<unsigned>(filled),
                                                   &revents) == 0 &&
                (revents & POLLIN))
                snd_mixer_handle_events(m_mixer.get());
        }
        std::vector<MixerLine> changed;
        for (MixerLine line : {MixerLine::Speakers, MixerLine::WaveOut})
            if (m_changed[Index(line)].exchange(false))
                changed.push_back(line);
        return changed;
    }

private:
    // Must agree between the constructor, which hands out the flag's address, and TakeChanges,
    // which reads it.
    static size_t Index(MixerLine line) { return line == MixerLine::Speakers ? 0 : 1; }

    static int ElementChanged(snd_mixer_elem_t* element, unsigned int mask)
    {
        if (mask & SND_CTL_EVENT_MASK_VALUE)
            static_cast<std::atomic<bool>*>(snd_mixer_elem_get_callback_private(element))->store(true);
        return 0;
    }

    // Null when the card has no such element or the element has no playback volume; the callers
    // turn that into false.
    snd_mixer_elem_t* Find(MixerLine line) const
    {
        snd_mixer_selem_id_t* id = nullptr;
        snd_mixer_selem_id_alloca(&id);
        snd_mixer_selem_id_set_index(id, 0);
        snd_mixer_selem_id_set_name(id, ElementName(line));
        snd_mixer_elem_t* element = snd_mixer_find_selem(m_mixer.get(), id);
        return element && snd_mixer_selem_has_playback_volume(element) ? element : nullptr;
    }

    MixerPtr m_mixer;
    std::atomic<bool> m_changed[2] = {false, false};
};

class AlsaSystem : public MixerSystem {
public:
    // Opens the card and closes it again on each call, so the answer follows the card's present
    // state.
    unsigned DeviceCount() override { return OpenCard() ? 1 : 0; }

    std::unique_ptr<MixerDevice> Open(unsigned device) override
    {
        if (device != 0)
            return nullptr;
        MixerPtr mixer = OpenCard();
        if (!mixer)
            return nullptr;
        return std::make_unique<AlsaMixerDevice>(std::move(mixer));
    }
};

// Null stands for the ALSA system, which is chosen at lookup.
std::atomic<MixerSystem*> g_installed{nullptr};

}  // namespace

MixerSystem& AlsaMixerSystem()
{
    static AlsaSystem system;
    return system;
}

void InstallMixerSystem(MixerSystem* system) { g_installed.store(system); }

MixerSystem& InstalledMixerSystem()
{
    MixerSystem* system = g_installed.load();
    return system ? *system : AlsaMixerSystem();
}

}  // namespace quorix::win
