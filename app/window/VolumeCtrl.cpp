/*
 * Ties a window to the first mixer device and converts one volume control's raw range to percent
 * and back. Create makes the window, opens the mixer and looks up the control, whose id and bounds
 * the later reads and writes use. When the mixer reports a change of that control, the volume is
 * read afresh and handed to the callback. Reads and writes need both an open mixer and a found
 * control.
 */
#include "app/window/VolumeCtrl.h"

#include "platform/mfc/WinApp.h"
#include "runtime/windows/WindowUtils.h"

#include <utility>

namespace {

constexpr const char* kClassName = "Quorix_VolumeCtrl_WndClass";
// The single-precision hundredth the volume has always been scaled with: it
// keeps 100 % one step below the maximum, where a read gives exactly 100.
constexpr float kPercentScale = 0.01f;

}  // namespace

BEGIN_MESSAGE_MAP(CVolumeCtrl, CWnd)
    ON_WM_DESTROY()
    ON_MESSAGE(MM_MIXM_CONTROL_CHANGE, OnMixerControlChange)
END_MESSAGE_MAP()

CVolumeCtrl::~CVolumeCtrl()
{
    // CloseMixer clears the handle, so an OnDestroy brought on by DestroyWindow finds nothing left
    // to close.
    CloseMixer();
    DestroyWindow();
}

bool CVolumeCtrl::Create(signed char mode, ChangeCallback callback)
{
    if (m_created)
        return false;
    m_callback = std::move(callback);
    RegisterWndClass(kClassName, 0, nullptr, nullptr, nullptr);
    CWnd* main = AfxGetMainWnd();
    // The mixer sends its change messages to this window, so it must exist before OpenMixer passes
    // its handle on. m_created stays set when a later step fails, so Create can't be run again on
    // this object.
    m_created = CreateEx(0, kClassName, nullptr, 0, 10, 10, 0, 0, main ? main->GetSafeHwnd() : nullptr, nullptr);
    if (!m_created)
        return false;
    if (!OpenMixer())
        return false;
    // A machine without mixer device is no failure: the object reads -1 and writes nothing.
    if (m_deviceCount == 0)
        return true;
    switch (mode) {
    case 0:
        return SelectLine(MIXERLINE_COMPONENTTYPE_DST_SPEAKERS);
    case 1:
        return SelectLine(MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT);
    default:
        return false;
    }
}

bool CVolumeCtrl::OpenMixer()
{
    m_deviceCount = mixerGetNumDevs();
    m_mixer = nullptr;
    m_caps = MIXERCAPS{};
    m_minimum = m_maximum = m_controlId = 0;
    m_haveControl = false;
    if (m_deviceCount == 0)
        return true;
    if (mixerOpen(&m_mixer, 0, reinterpret_cast<DWORD_PTR>(m_hWnd), 0, CALLBACK_WINDOW) != MMSYSERR_NOERROR) {
        m_mixer = nullptr;
        return false;
    }
    return mixerGetDevCaps(reinterpret_cast<UINT_PTR>(m_mixer), &m_caps, sizeof(m_caps)) == MMSYSERR_NOERROR;
}

bool CVolumeCtrl::SelectLine(DWORD componentType)
{
    if (!m_mixer)
        return false;
    MIXERLINE line{};
    line.cbStruct = sizeof(line);
    line.dwComponentType = componentType;
    const HMIXEROBJ object = reinterpret_cast<HMIXEROBJ>(m_mixer);
    if (mixerGetLineInfo(object, &line, MIXER_OBJECTF_HMIXER | MIXER_GETLINEINFOF_COMPONENTTYPE) !=
        MMSYSERR_NOERROR)
        return false;
    MIXERCONTROL control{};
    MIXERLINECONTROLS controls{};
    controls.cbStruct = sizeof(controls);
    controls.dwLineID = line.dwLineID;
    controls.dwControlType = MIXERCONTROL_CONTROLTYPE_VOLUME;
    controls.cControls = 1;
    controls.cbmxctrl = sizeof(control);
    controls.pamxctrl = &control;
    if (mixerGetLineControls(object, &controls, MIXER_OBJECTF_HMIXER | MIXER_GETLINECONTROLSF_ONEBYTYPE) !=
        MMSYSERR_NOERROR)
        return false;
    m_controlId = control.dwControlID;
    m_minimum = control.Bounds.dwMinimum;
    m_maximum = control.Bounds.dwMaximum;
    m_haveControl = true;
    return true;
}

float CVolumeCtrl::GetVolume()
{
    if (!m_mixer || !m_haveControl)
        return -1.0f;
    MIXERCONTROLDETAILS_UNSIGNED detail{};
    MIXERCONTROLDETAILS details{};
    details.cbStruct = sizeof(details);
    details.dwControlID = m_controlId;
    // One channel means that the control's channels are handled as a single value, not left and
    // right apart.
    details.cChannels = 1;
    details.cMultipleItems = 0;
    details.cbDetails = sizeof(detail);
    details.paDetails = &detail;
    if (mixerGetControlDetails(reinterpret_cast<HMIXEROBJ>(m_mixer), &details,
                               MIXER_OBJECTF_HMIXER | MIXER_GETCONTROLDETAILSF_VALUE) != MMSYSERR_NOERROR)
        return -1.0f;
    DWORD value = detail.dwValue;
    if (value < m_minimum)
        value = m_minimum;
    if (value > m_maximum)
        value = m_maximum;
    // The divisor is one below the range, to match what SetVolume writes for 100 %. With bounds 0
    // to 65535, a raw 32767 gives 32767 * 100 / 65534 = 50. A range of 1 would make the divisor 0,
    // so it is raised to 1 to avoid a division by zero.
    DWORD divisor = m_maximum - m_minimum - 1;
    if (divisor <= 1)
        divisor = 1;
    return static_cast<float>(static_cast<double>(value - m_minimum) * 100.0 / divisor);
}

MMRESULT CVolumeCtrl::SetVolume(float percent)
{
    if (!m_mixer || !m_haveControl)
        return MMSYSERR_NOERROR;
    if (percent > 100.0f)
        percent = 100.0f;
    if (percent < 0.0f)
        percent = 0.0f;
    MIXERCONTROLDETAILS_UNSIGNED detail{};
    // The cast cuts the fraction off. With bounds 0 to 65535, 50 % comes to about 32767.5 and
    // stores 32767; 100 % comes to about 65534.99 and stores 65534, which GetVolume reads back as
    // 100.
    detail.dwValue = static_cast<DWORD>(static_cast<double>(m_maximum - m_minimum) * percent * kPercentScale +
                                        m_minimum);
    MIXERCONTROLDETAILS details{};
    details.cbStruct = sizeof(details);
    details.dwControlID = m_controlId;
    details.cChannels = 1;
    details.cMultipleItems = 0;
    details.cbDetails = sizeof(detail);
    details.paDetails = &detail;
    return mixerSetControlDetails(reinterpret_cast<HMIXEROBJ>(m_mixer), &details,
                                  MIXER_OBJECTF_HMIXER | MIXER_SETCONTROLDETAILSF_VALUE);
}

LRESULT CVolumeCtrl::OnMixerControlChange(WPARAM mixer, LPARAM control)
{
    // The mixer reports changes of its other controls too, so both the handle and the id must
    // match. The callback gets -1 when the read fails.
    if (m_callback && m_haveControl && reinterpret_cast<HMIXER>(mixer) == m_mixer &&
        static_cast<DWORD>(control) == m_controlId)
        m_callback(GetVolume());
    return 0;
}

void CVolumeCtrl::OnDestroy()
{
    CloseMixer();
    CWnd::OnDestroy();
}

void CVolumeCtrl::CloseMixer()
{
    if (!m_mixer)
        return;
    mixerClose(m_mixer);
    m_mixer = nullptr;
}
