#pragma once
// What the visual-effects window asks of each of its built-in effects. The
// window owns one object per effect and drives them all through these calls,
// in the order of its life: Init once after the window exists (which loads
// the skin and the settings the first time), LoadSkin and LoadConfig on every
// reload, and Draw, Wheel and Click for the current effect only. Main thread
// only, Draw under the window's lock.

#include "platform/win32/Types.h"
#include "runtime/locks/CriticalSectionLock.h"

class CSkinMgr_XVF_Mode {
public:
    CSkinMgr_XVF_Mode() = default;
    virtual ~CSkinMgr_XVF_Mode() = default;
    CSkinMgr_XVF_Mode(const CSkinMgr_XVF_Mode&) = delete;
    CSkinMgr_XVF_Mode& operator=(const CSkinMgr_XVF_Mode&) = delete;

    // Nothing when initialised already; else marks it, loads skin and
    // settings and does the effect's own one-time set-up.
    virtual bool Init() = 0;
    // The effect's skin values, and every bitmap that depends on the skin or
    // on the window's size.
    virtual void LoadSkin() = 0;
    // The effect's settings.
    virtual void LoadConfig() = 0;
    // Paints the whole client area into the off-screen context, whose
    // background mode is transparent and background colour the skin's colour 32.
    virtual void Draw(HDC dc) = 0;
    // Whether Draw begins by filling the whole client area: the window then
    // leaves the buffer as the last frame left it.
    virtual bool FillsArea() const { return false; }
    // One step of one of the effect's settings, by the delta's sign.
    virtual void Wheel(short delta) = 0;
    // A click with Space held.
    virtual void Click() = 0;

    bool IsInitialized() const { return m_bInitialized; }

protected:
    // For Init: true the first time only.
    bool MarkInitialized()
    {
        if (m_bInitialized)
            return false;
        m_bInitialized = true;
        return true;
    }
    // For Init: the first time marks the effect and loads its skin and
    // settings; false, doing nothing, after that.
    bool InitSkinAndConfig()
    {
        if (!MarkInitialized())
            return false;
        LoadSkin();
        LoadConfig();
        return true;
    }

private:
    bool m_bInitialized = false;
};

// An effect that also collects between frames (the VU meter's levels, the
// voice print's columns), fed from the task "XVF_FFTFlush". Its own lock
// guards what Feed fills and Draw reads; the window calls Feed under its own
// lock as well, so a feed never runs in the middle of a frame.
class CSkinMgr_XVF_FedMode : public CSkinMgr_XVF_Mode, public CCriticalSectionLock {
public:
    // Takes one sample; never draws.
    virtual void Feed() = 0;
};
