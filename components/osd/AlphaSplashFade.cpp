/*
 * Runs the fade as a small state machine driven by Step, once per tick. Show and Hide only change
 * the direction, while Step moves the level, counts the hold and tells the caller whether to go on
 * ticking. A full run goes from idle through fading in, holding and fading out back to idle; a
 * permanent display stops at its maximum instead.
 */
#include "components/osd/AlphaSplashFade.h"

#include "runtime/text/NumberFormat.h"

#include <algorithm>

// The state and the level are left alone, so a running fade goes on with the new times, and the
// next Step brings the level under a lowered maximum.
void AlphaSplashFade::SetTiming(int maximum, bool permanent, int fadeIn, int hold, int fadeOut)
{
    m_maximum = std::clamp(maximum, 0, 255);
    m_permanent = permanent;
    m_fadeIn = fadeIn;
    m_hold = hold;
    m_fadeOut = fadeOut;
}

bool AlphaSplashFade::Show()
{
    if (m_state == kIdle) {
        m_state = kFadingIn;
        m_level = 0;
        return true;
    }
    // Fading out turns back from the current level; a running fade-in, a
    // hold and a permanent display stay as they are.
    if (m_state == kFadingOut)
        m_state = kFadingIn;
    return false;
}

// The level is kept, so the fade-out starts from wherever the display stands, be it half faded in,
// holding or permanent.
bool AlphaSplashFade::Hide()
{
    if (m_state == kIdle || m_state == kFadingOut)
        return false;
    m_state = kFadingOut;
    return true;
}

bool AlphaSplashFade::StopNow()
{
    if (m_state == kIdle || m_state == kPermanent)
        return false;
    m_level = 0;
    m_state = kIdle;
    return true;
}

int AlphaSplashFade::StepSize(int duration) const
{
    // The integer division drops part ticks: 1450 ms are 29 ticks, and a maximum of 255 gives
    // 8.79, rounded to 9 levels a tick. A time below 50 ms counts as one tick and covers the whole
    // range in one step.
    const double ticks = std::max(static_cast<double>(duration / kTickMs), 1.0);
    // At least one level a tick: a faint display with a long fade would
    // otherwise round its step to 0 and never arrive.
    return std::max(static_cast<int>(RoundDouble(m_maximum / ticks, 0)), 1);
}

AlphaSplashFade::Result AlphaSplashFade::Step(bool displayAllowed)
{
    Result result = kTick;
    // Overrides every state, the permanent one included, and skips the fade-out.
    if (!displayAllowed) {
        m_level = 0;
        m_state = kIdle;
        result = kHide;
    } else {
        switch (m_state) {
        case kFadingIn:
            if (m_level < m_maximum)
                m_level += StepSize(m_fadeIn);
            if (m_level >= m_maximum) {
                m_level = m_maximum;
                if (m_permanent) {
                    m_state = kPermanent;
                    result = kStop;
                } else {
                    m_state = kHolding;
                    // A hold of 750 ms counts 15 ticks down to 0; the step after those turns to
                    // fading out without lowering the level yet.
                    m_holdTicks = m_hold / kTickMs;
                }
            }
            break;
        case kHolding:
            m_level = m_maximum;
            if (m_holdTicks != 0)
                --m_holdTicks;
            else
                m_state = kFadingOut;
            break;
        case kFadingOut:
            // Level 0 is reached one step before the hide: from 255 in steps of 3 it takes 85
            // steps to get there, and the 86th reports kHide.
            if (m_level <= 0) {
                m_state = kIdle;
                result = kHide;
            } else {
                m_level -= StepSize(m_fadeOut);
            }
            break;
        case kPermanent:
            m_level = m_maximum;
            result = kStop;
            break;
        case kIdle: result = kStop; break;
        }
    }
    // Takes off what a last step overshot, such as a fade-out going from 2 to -1.
    m_level = std::clamp(m_level, 0, m_maximum);
    return result;
}
