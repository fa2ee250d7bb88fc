/*
 * The mixer functions on top of MixerDevice. mixerOpen takes a device from the installed system
 * and keeps it in g_mixers under a new handle; the calls that follow find it there, translate line
 * and control ids through kLines and ask the device, holding g_mutex throughout. Volumes cross
 * this layer shifted: callers see 0 up to the width of the device's range. For a mixer opened with
 * a window, a timer runs PollChanges, which turns the device's changes into posted messages until
 * mixerClose stops it.
 */
#include "platform/win32/mm/Mixer.h"

#include "platform/win32/mm/MixerDevice.h"
#include "platform/win32/window/Message.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

namespace {

using quorix::win::MixerDevice;
using quorix::win::MixerLine;

// Changes made elsewhere are looked for at this pace.
constexpr UINT kPollMs = 100;

// Ties a device line to the numbers and names that callers see; lineId and controlId are what the
// queries give out and later calls hand back.
struct LineDesc {
    MixerLine line;
    DWORD componentType;
    DWORD lineId;
    DWORD controlId;
    const char* shortName;
    const char* name;
};

// Needs a row for each MixerLine, since PollChanges uses its search result unchecked. The ids must
// differ between rows, as the lookups return the first match.
constexpr LineDesc kLines[] = {
    {MixerLine::Speakers, MIXERLINE_COMPONENTTYPE_DST_SPEAKERS, 0xFFFF0000, 1, "Master", "Master Volume"},
    {MixerLine::WaveOut, MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT, 0x00000000, 2, "PCM", "Wave"},
};

const LineDesc* LineByComponent(DWORD type)
{
    for (const LineDesc& d : kLines)
        if (d.componentType == type)
            return &d;
    return nullptr;
}

const LineDesc* LineById(DWORD lineId)
{
    for (const LineDesc& d : kLines)
        if (d.lineId == lineId)
            return &d;
    return nullptr;
}

const LineDesc* LineByControl(DWORD controlId)
{
    for (const LineDesc& d : kLines)
        if (d.controlId == controlId)
            return &d;
    return nullptr;
}

// The window and timer stay null and 0 when the mixer was opened without notices.
struct OpenMixer {
    std::unique_ptr<MixerDevice> device;
    HWND window = nullptr;
    UINT_PTR timer = 0;
};

// Guards g_mixers and g_nextHandle, and also the device calls made while an entry is in use, so
// that mixerClose can't remove the device in the middle of one.
std::mutex g_mutex;
std::map<HMIXER, OpenMixer> g_mixers;
// Starts at 1, so that a null handle never matches an entry.
uintptr_t g_nextHandle = 1;

HMIXER HandleOf(HMIXEROBJ object) { return reinterpret_cast<HMIXER>(object); }

// The device's bounds; the control reports them shifted to start at 0, as its
// values are unsigned.
bool Bounds(MixerDevice& device, MixerLine line, long& minimum, long& maximum)
{
    // An inverted range is refused, so maximum - minimum is never negative when the callers
    // convert it to DWORD.
    return device.VolumeRange(line, minimum, maximum) && maximum >= minimum;
}

void CALLBACK PollChanges(HWND, UINT, UINT_PTR timer, DWORD)
{
    // Notices are gathered under the lock and posted after it is released, so no message call runs
    // with g_mutex held.
    std::vector<std::pair<HWND, std::pair<HMIXER, DWORD>>> notices;
    {
        std::lock_guard lock(g_mutex);
        for (auto& [handle, mixer] : g_mixers) {
            // Each mixer with a window has its own timer; only the one whose timer fired is asked,
            // since TakeChanges clears what it reports.
            if (mixer.timer != timer)
                continue;
            for (MixerLine line : mixer.device->TakeChanges()) {
                const auto* desc = std::find_if(std::begin(kLines), std::end(kLines),
                                                [&](const LineDesc& d) { return d.line == line; });
                notices.push_back({mixer.window, {handle, desc->controlId}});
            }
        }
    }
    for (const auto& [window, what] : notices)
        PostMessageA(window, MM_MIXM_CONTROL_CHANGE, reinterpret_cast<WPARAM>(what.first),
                     static_cast<LPARAM>(what.second));
}

}  // namespace

UINT mixerGetNumDevs() { return quorix::win::InstalledMixerSystem().DeviceCount(); }

MMRESULT mixerOpen(LPHMIXER phmx, UINT uMxId, DWORD_PTR dwCallback, DWORD_PTR, DWORD fdwOpen)
{
    if (!phmx)
        return MMSYSERR_INVALPARAM;
    *phmx = nullptr;
    // Any flag other than CALLBACK_WINDOW is refused; the handle has already been set to null by
    // then.
    if ((fdwOpen & ~static_cast<DWORD>(CALLBACK_WINDOW)) != 0)
        return MMSYSERR_INVALFLAG;
    if (uMxId >= mixerGetNumDevs())
        return MMSYSERR_BADDEVICEID;
    OpenMixer mixer;
    mixer.device = quorix::win::InstalledMixerSystem().Open(uMxId);
    if (!mixer.device)
        return MMSYSERR_NODRIVER;
    if (fdwOpen & CALLBACK_WINDOW) {
        mixer.window = reinterpret_cast<HWND>(dwCallback);
        // A timer without a window calls back from the message loop of the thread that set it, so
        // it can't fire here before the entry below is stored.
        mixer.timer = SetTimer(nullptr, 0, kPollMs, PollChanges);
    }
    std::lock_guard lock(g_mutex);
    const HMIXER handle = reinterpret_cast<HMIXER>(g_nextHandle++);
    g_mixers.emplace(handle, std::move(mixer));
    *phmx = handle;
    return MMSYSERR_NOERROR;
}

MMRESULT mixerClose(HMIXER hmx)
{
    // Declared outside the locked block: the entry is moved here, its timer stopped, and the
    // device destroyed on return, after the lock is released.
    OpenMixer closed;
    {
        std::lock_guard lock(g_mutex);
        const auto it = g_mixers.find(hmx);
        if (it == g_mixers.end())
            return MMSYSERR_INVALHANDLE;
        closed = std::move(it->second);
        g_mixers.erase(it);
    }
    if (closed.timer)
        KillTimer(nullptr, closed.timer);
    return MMSYSERR_NOERROR;
}

MMRESULT mixerGetDevCapsA(UINT_PTR uMxId, LPMIXERCAPSA pmxcaps, UINT cbmxcaps)
{
    if (!pmxcaps || cbmxcaps < sizeof(MIXERCAPSA))
        return MMSYSERR_INVALPARAM;
    {
        // With one device, 0 passes as a device number, while 1 passes only if it is an open
        // handle.
        std::lock_guard lock(g_mutex);
        // A handle stands for its device, as a device number does.
        if (uMxId >= mixerGetNumDevs() && !g_mixers.count(reinterpret_cast<HMIXER>(uMxId)))
            return MMSYSERR_BADDEVICEID;
    }
    std::memset(pmxcaps, 0, sizeof(MIXERCAPSA));
    std::strncpy(pmxcaps->szPname, "Default mixer", MAXPNAMELEN - 1);
    pmxcaps->cDestinations = 1;
    return MMSYSERR_NOERROR;
}

MMRESULT mixerGetLineInfoA(HMIXEROBJ hmxobj, LPMIXERLINEA pmxl, DWORD fdwInfo)
{
    if (!pmxl || pmxl->cbStruct < sizeof(MIXERLINEA))
        return MMSYSERR_INVALPARAM;
    // The low four bits select the kind of query and the rest are ignored: 0x80000003, with
    // MIXER_OBJECTF_HMIXER set, still gives 3.
    if ((fdwInfo & 0x0000000F) != MIXER_GETLINEINFOF_COMPONENTTYPE)
        return MMSYSERR_INVALFLAG;
    std::lock_guard lock(g_mutex);
    const auto it = g_mixers.find(HandleOf(hmxobj));
    if (it == g_mixers.end())
        return MMSYSERR_INVALHANDLE;
    const LineDesc* desc = LineByComponent(pmxl->dwComponentType);
    long minimum = 0, maximum = 0;
    // A line whose volume range the device can't give is reported as not there.
    if (!desc || !Bounds(*it->second.device, desc->line, minimum, maximum))
        return MIXERR_INVALLINE;
    // Kept because the memset below wipes the caller's size along with the rest.
    const DWORD size = pmxl->cbStruct;
    std::memset(pmxl, 0, sizeof(MIXERLINEA));
    pmxl->cbStruct = size;
    pmxl->dwLineID = desc->lineId;
    pmxl->dwComponentType = desc->componentType;
    pmxl->cChannels = 1;
    pmxl->cControls = 1;
    // Copying one character less than the array holds leaves the last zero from the memset in
    // place as terminator.
    std::strncpy(pmxl->szShortName, desc->shortName, MIXER_SHORT_NAME_CHARS - 1);
    std::strncpy(pmxl->szName, desc->name, MIXER_LONG_NAME_CHARS - 1);
    return MMSYSERR_NOERROR;
}

MMRESULT mixerGetLineControlsA(HMIXEROBJ hmxobj, LPMIXERLINECONTROLSA pmxlc, DWORD fdwControls)
{
    // Exactly one control is asked for, as each line has just its volume.
    if (!pmxlc || !pmxlc->pamxctrl || pmxlc->cControls != 1 || pmxlc->cbmxctrl < sizeof(MIXERCONTROLA))
        return MMSYSERR_INVALPARAM;
    if ((fdwControls & 0x0000000F) != MIXER_GETLINECONTROLSF_ONEBYTYPE)
        return MMSYSERR_INVALFLAG;
    std::lock_guard lock(g_mutex);
    const auto it = g_mixers.find(HandleOf(hmxobj));
    if (it == g_mixers.end())
        return MMSYSERR_INVALHANDLE;
    const LineDesc* desc = LineById(pmxlc->dwLineID);
    if (!desc)
        return MIXERR_INVALLINE;
    long minimum = 0, maximum = 0;
    if (pmxlc->dwControlType != MIXERCONTROL_CONTROLTYPE_VOLUME ||
        !Bounds(*it->second.device, desc->line, minimum, maximum))
        return MIXERR_INVALCONTROL;
    MIXERCONTROLA& control = *pmxlc->pamxctrl;
    std::memset(&control, 0, sizeof(MIXERCONTROLA));
    control.cbStruct = sizeof(MIXERCONTROLA);
    control.dwControlID = desc->controlId;
    control.dwControlType = MIXERCONTROL_CONTROLTYPE_VOLUME;
    std::strncpy(control.szShortName, "Volume", MIXER_SHORT_NAME_CHARS - 1);
    std::strncpy(control.szName, desc->name, MIXER_LONG_NAME_CHARS - 1);
    control.Bounds.dwMinimum = 0;
    // A device range of -50 to 50 is reported as 0 to 100, with 100 steps.
    control.Bounds.dwMaximum = static_cast<DWORD>(maximum - minimum);
    control.Metrics.cSteps = static_cast<DWORD>(maximum - minimum);
    return MMSYSERR_NOERROR;
}

namespace {

// The details of one unsigned value, for one channel or all channels alike.
MMRESULT CheckDetails(const MIXERCONTROLDETAILS* details)
{
    // cMultipleItems shares its storage with hwndOwner, so a caller must leave that at zero as
    // well.
    if (!details || details->cbStruct < sizeof(MIXERCONTROLDETAILS) || !details->paDetails ||
        details->cbDetails < sizeof(MIXERCONTROLDETAILS_UNSIGNED) || details->cChannels != 1 ||
        details->cMultipleItems != 0)
        return MMSYSERR_INVALPARAM;
    return MMSYSERR_NOERROR;
}

}  // namespace

MMRESULT mixerGetControlDetailsA(HMIXEROBJ hmxobj, LPMIXERCONTROLDETAILS pmxcd, DWORD)
{
    // MMSYSERR_NOERROR is 0, so the branch is taken only on an error.
    if (MMRESULT result = CheckDetails(pmxcd))
        return result;
    std::lock_guard lock(g_mutex);
    const auto it = g_mixers.find(HandleOf(hmxobj));
    if (it == g_mixers.end())
        return MMSYSERR_INVALHANDLE;
    const LineDesc* desc = LineByControl(pmxcd->dwControlID);
    long minimum = 0, maximum = 0, value = 0;
    MixerDevice& device = *it->second.device;
    if (!desc || !Bounds(device, desc->line, minimum, maximum))
        return MIXERR_INVALCONTROL;
    if (!device.GetVolume(desc->line, value))
        return MMSYSERR_ERROR;
    // A reading below the minimum would wrap to a huge unsigned value in the subtraction. With a
    // range of -50 to 50, a volume of -20 is returned as 30.
    value = std::clamp(value, minimum, maximum);
    static_cast<MIXERCONTROLDETAILS_UNSIGNED*>(pmxcd->paDetails)->dwValue = static_cast<DWORD>(value - minimum);
    return MMSYSERR_NOERROR;
}

MMRESULT mixerSetControlDetails(HMIXEROBJ hmxobj, LPMIXERCONTROLDETAILS pmxcd, DWORD)
{
    if (MMRESULT result = CheckDetails(pmxcd))
        return result;
    std::lock_guard lock(g_mutex);
    const auto it = g_mixers.find(HandleOf(hmxobj));
    if (it == g_mixers.end())
        return MMSYSERR_INVALHANDLE;
    const LineDesc* desc = LineByControl(pmxcd->dwControlID);
    long minimum = 0, maximum = 0;
    MixerDevice& device = *it->second.device;
    if (!desc || !Bounds(device, desc->line, minimum, maximum))
        return MIXERR_INVALCONTROL;
    const DWORD value = static_cast<const MIXERCONTROLDETAILS_UNSIGNED*>(pmxcd->paDetails)->dwValue;
    // The limit is applied while the value is still unsigned, before the shift back. With a range
    // of -50 to 50, 30 becomes -20, and 200 is cut to 100 and becomes 50.
    const long wanted = minimum + static_cast<long>(std::min<DWORD>(value, static_cast<DWORD>(maximum - minimum)));
    return device.SetVolume(desc->line, wanted) ? MMSYSERR_NOERROR : MMSYSERR_ERROR;
}
