#pragma once
// The effects add-on: a peaking equalizer of biquad bands applied to a
// channel's data before it is mixed.

#include "platform/audiolib/Bass.h"

#define BASS_FX_VERSION 0x10002
#define BASS_FX_DSPFX_PEAKEQ 5

struct BASS_FX_DSPPEAKEQ {
    int lBand;         // band index, 0 upwards in the order the bands were added
    DWORD lFreq;       // the channel's sample rate; 0 takes the channel's own
    float fBandwidth;  // in octaves
    float fQ;          // used instead of the bandwidth when above 0
    float fCenter;     // Hz
    float fGain;       // dB
};

DWORD BASS_FX_GetVersion();
// Each call adds one band (0 dB at 1 kHz) to the channel's equalizer.
BOOL BASS_FX_DSP_Set(DWORD handle, DWORD dsp, int priority);
// Removes every band.
BOOL BASS_FX_DSP_Remove(DWORD handle, DWORD dsp);
BOOL BASS_FX_DSP_GetParameters(DWORD handle, DWORD dsp, void* params);
BOOL BASS_FX_DSP_SetParameters(DWORD handle, DWORD dsp, const void* params);
