#pragma once
// The display's fade: in from nothing to its maximum opacity, a hold, and out
// again, one step per animation tick. It only counts; the window shows the
// level and runs the tick timer while Step asks for it.

class AlphaSplashFade {
public:
    enum State { kIdle = 0, kFadingIn = 1, kHolding = 2, kFadingOut = 3, kPermanent = 4 };
    // What the window does after a step: keep ticking, stop the tick, or also
    // hide (the fade-out ended, or a full-screen window has the foreground).
    enum Result { kTick, kStop, kHide };

    static constexpr int kTickMs = 50;

    // maximum 0..255; the times in milliseconds.
    void SetTiming(int maximum, bool permanent, int fadeIn, int hold, int fadeOut);

    // True when the display was idle and must be put on the screen now. The
    // tick is (re)started after either call when it returns true or, for
    // Hide, when the fade-out began.
    bool Show();
    bool Hide();
    // Drops to idle at level 0 without hiding; false when there was no fade running.
    bool StopNow();
    Result Step(bool displayAllowed);

    State GetState() const { return m_state; }
    int GetLevel() const { return m_level; }
    int GetMaximum() const { return m_maximum; }
    bool IsPermanent() const { return m_permanent; }

private:
    int StepSize(int duration) const;

    State m_state = kIdle;
    int m_level = 0;
    int m_maximum = 255;
    int m_holdTicks = 0;
    bool m_permanent = false;
    int m_fadeIn = 1450;
    int m_hold = 750;
    int m_fadeOut = 4250;
};
