#include "app/window/PlayPause.h"

#include "audio/AudioCore.h"
#include "platform/audiolib/Bass.h"
#include "playlist/player/Player.h"

void PlayPauseOrResume()
{
    if (!GPlayer || !g_pAudioCore)
        return;
    // One look at the state: it may change between separate questions.
    switch (g_pAudioCore->GetState()) {
    case BASS_ACTIVE_STOPPED: GPlayer->Play(); break;
    case BASS_ACTIVE_PLAYING: GPlayer->Pause(); break;
    case BASS_ACTIVE_PAUSED: GPlayer->Resume(); break;
    default: break;
    }
}
