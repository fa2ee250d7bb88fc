/*
 * Runs one volume slide at a time from a timer without a window, with its state in g_slide. Start
 * ends a running slide before it reads the current volume as the new starting point. Step works
 * out the volume from the time elapsed, not from a count of ticks, so late ticks don't stretch the
 * slide.
 */
#include "app/window/VolumeSlide.h"

#include "audio/AudioCore.h"
#include "platform/win32/kernel/Time.h"
#include "platform/win32/window/Message.h"
#include "playlist/player/Player.h"

#include <algorithm>

namespace {

constexpr UINT kStepMilliseconds = 25;

struct Slide {
    UINT_PTR timer = 0;
    float from = 0.0f;
    float target = 0.0f;
    DWORD start = 0;
    DWORD duration = 0;
    CommandCallback completion = nullptr;
};

Slide g_slide;

void Finish()
{
    if (g_slide.timer)
        KillTimer(nullptr, g_slide.timer);
    // The state is cleared before the call because the completion may start a new slide, which a
    // reset afterwards would wipe out.
    const CommandCallback completion = g_slide.completion;
    g_slide = Slide{};
    if (completion)
        completion(0, nullptr);
}

void CALLBACK Step(HWND, UINT, UINT_PTR, DWORD)
{
    if (!GPlayer) {
        Finish();
        return;
    }
    // The unsigned subtraction stays right when the tick count wraps round to 0.
    const DWORD elapsed = GetTickCount() - g_slide.start;
    if (elapsed >= g_slide.duration) {
        GPlayer->SetVolume(2, g_slide.target);
        Finish();
        return;
    }
    const float share = static_cast<float>(elapsed) / static_cast<float>(g_slide.duration);
    // From 80 to 20 over 1000 ms, the share after 250 ms is 0.25 and the volume 65.
    GPlayer->SetVolume(2, g_slide.from + (g_slide.target - g_slide.from) * share);
}

}  // namespace

namespace VolumeSlide {

void Start(float target, int32_t milliseconds, CommandCallback completion)
{
    Stop();
    target = std::clamp(target, 0.0f, 100.0f);
    if (!GPlayer || !g_pAudioCore || milliseconds <= 0) {
        if (GPlayer)
            GPlayer->SetVolume(2, target);
        if (completion)
            completion(0, nullptr);
        return;
    }
    g_slide.from = g_pAudioCore->GetVolume();
    g_slide.target = target;
    g_slide.start = GetTickCount();
    g_slide.duration = static_cast<DWORD>(milliseconds);
    g_slide.completion = completion;
    g_slide.timer = SetTimer(nullptr, 0, kStepMilliseconds, Step);
    if (!g_slide.timer) {
        GPlayer->SetVolume(2, target);
        Finish();
    }
}

void Stop()
{
    if (IsRunning())
        Finish();
}

bool IsRunning()
{
    return g_slide.timer != 0;
}

}  // namespace VolumeSlide
