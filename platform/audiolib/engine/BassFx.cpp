/*
 * Adjusts the equalizer of a channel named by its handle. The functions that take a handle lock
 * the engine, let ChannelFor check the handle and the effect type, and pass the work to the
 * channel's equalizer. The lock is held from the lookup to the last use of the channel pointer,
 * which must not be kept beyond it.
 */
#include "platform/audiolib/engine/BassFx.h"

#include "platform/audiolib/engine/Engine.h"
#include "platform/audiolib/LastError.h"

#include <mutex>

using audiolib::Engine;
using audiolib::Fail;
using Guard = std::lock_guard<std::recursive_mutex>;

namespace {

// The equalizer of a channel, with the engine locked by the caller; null
// with the error set for an unknown channel or effect.
audiolib::Channel* ChannelFor(DWORD handle, DWORD dsp)
{
    audiolib::Channel* channel = Engine::Get().Find(handle);
    if (!channel)
        return nullptr;
    // One effect type is accepted, which is why the callers may cast their parameters to the
    // equalizer's structure without a further check.
    if (dsp != BASS_FX_DSPFX_PEAKEQ)
        return Fail<audiolib::Channel*>(BASS_ERROR_ILLTYPE, nullptr);
    audiolib::SetError(BASS_OK);
    return channel;
}

}  // namespace

DWORD BASS_FX_GetVersion()
{
    return BASS_FX_VERSION;
}

// The unnamed last argument, the priority, has no influence.
BOOL BASS_FX_DSP_Set(DWORD handle, DWORD dsp, int)
{
    Guard guard(Engine::Get().Lock());
    audiolib::Channel* channel = ChannelFor(handle, dsp);
    if (!channel)
        return FALSE;
    channel->Equalizer().AddBand();
    return TRUE;
}

BOOL BASS_FX_DSP_Remove(DWORD handle, DWORD dsp)
{
    Guard guard(Engine::Get().Lock());
    audiolib::Channel* channel = ChannelFor(handle, dsp);
    if (!channel)
        return FALSE;
    channel->Equalizer().Clear();
    return TRUE;
}

BOOL BASS_FX_DSP_GetParameters(DWORD handle, DWORD dsp, void* params)
{
    Guard guard(Engine::Get().Lock());
    audiolib::Channel* channel = ChannelFor(handle, dsp);
    if (!channel)
        return FALSE;
    // The null test has to come first, as the pointer is dereferenced for Get.
    if (!params || !channel->Equalizer().Get(*static_cast<BASS_FX_DSPPEAKEQ*>(params)))
        return Fail(BASS_ERROR_ILLPARAM, FALSE);
    return TRUE;
}

BOOL BASS_FX_DSP_SetParameters(DWORD handle, DWORD dsp, const void* params)
{
    Guard guard(Engine::Get().Lock());
    audiolib::Channel* channel = ChannelFor(handle, dsp);
    if (!channel)
        return FALSE;
    // The channel's frequency goes along for parameters that leave the rate at 0.
    if (!params
        || !channel->Equalizer().Set(*static_cast<const BASS_FX_DSPPEAKEQ*>(params), channel->Frequency()))
        return Fail(BASS_ERROR_ILLPARAM, FALSE);
    return TRUE;
}
