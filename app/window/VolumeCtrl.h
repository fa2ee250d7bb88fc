#pragma once
// The system's volume control as a percentage: the speakers' master volume or
// the wave output's volume of the first mixer device, with a notice when
// anyone changes it. Without a mixer device reads give -1 and writes do
// nothing, so that callers fall back on the internal volume.

#include "platform/mfc/windows/Wnd.h"
#include "platform/win32/mm/Mixer.h"

#include <functional>

class CVolumeCtrl : public CWnd {
public:
    using ChangeCallback = std::function<void(float percent)>;

    CVolumeCtrl() = default;
    ~CVolumeCtrl() override;

    // Mode 0: the speakers' master volume; mode 1: the wave output. A second
    // call is refused; without a mixer device the call succeeds.
    bool Create(signed char mode, ChangeCallback callback);
    // Percent, or -1.0 without mixer, volume control or answer.
    float GetVolume();
    // The mixer's result; 0 without mixer.
    MMRESULT SetVolume(float percent);

protected:
    afx_msg void OnDestroy();
    afx_msg LRESULT OnMixerControlChange(WPARAM mixer, LPARAM control);
    DECLARE_MESSAGE_MAP()

private:
    bool OpenMixer();
    bool SelectLine(DWORD componentType);
    void CloseMixer();

    BOOL m_created = FALSE;
    ChangeCallback m_callback;
    UINT m_deviceCount = 0;
    HMIXER m_mixer = nullptr;
    MIXERCAPS m_caps{};
    DWORD m_maximum = 0;
    DWORD m_minimum = 0;
    DWORD m_controlId = 0;
    // Set once a volume control was found: reads and writes need one.
    bool m_haveControl = false;
};
