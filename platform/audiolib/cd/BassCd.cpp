/*
 * Serves the CD calls on top of CdDisc and CdSource. A query about a disc opens it afresh, reads
 * what it needs and closes it on return, so only a returned text outlives the call. Creating a
 * stream instead passes the opened disc on to a source, which is then handed to the engine.
 * Failures go through Fail, which pairs the error code with the value the caller gets back.
 */
#include "platform/audiolib/cd/BassCd.h"

#include "platform/audiolib/cd/CdDisc.h"
#include "platform/audiolib/cd/CdSource.h"
#include "platform/audiolib/engine/Engine.h"
#include "platform/audiolib/LastError.h"

#include <string>

using audiolib::CdDisc;
using audiolib::Fail;

namespace {

constexpr DWORD kFailed = 0xFFFFFFFFu;

// The texts handed out stay valid until the same thread asks again.
thread_local std::string t_text;

const char* Hand(std::string text)
{
    // The string keeps its length through the move, so nulls inside it survive: CD-TEXT depends on
    // this, its entries lying one after another behind the pointer.
    t_text = std::move(text);
    audiolib::SetError(BASS_OK);
    return t_text.c_str();
}

}  // namespace

const char* BASS_CD_GetDriveDescription(DWORD drive)
{
    const std::vector<std::string> drives = CdDisc::Drives();
    if (drive >= drives.size())
        return Fail<const char*>(BASS_ERROR_DEVICE, nullptr);
    return Hand(CdDisc::Describe(drives[drive]));
}

DWORD BASS_CD_GetDriveLetter(DWORD drive)
{
    if (drive >= CdDisc::Drives().size())
        return Fail(BASS_ERROR_DEVICE, kFailed);
    audiolib::SetError(BASS_OK);
    return drive;
}

DWORD BASS_CD_GetTracks(DWORD drive)
{
    int error = 0;
    const auto disc = CdDisc::Open(drive, error);
    if (!disc)
        return Fail(error, kFailed);
    audiolib::SetError(BASS_OK);
    return disc->Tracks();
}

DWORD BASS_CD_GetTrackLength(DWORD drive, DWORD track)
{
    int error = 0;
    const auto disc = CdDisc::Open(drive, error);
    if (!disc)
        return Fail(error, kFailed);
    // Tested before the kind of track, because IsAudio is also false past the last track and would
    // lead to the wrong error code.
    if (track >= disc->Tracks())
        return Fail(BASS_ERROR_CDTRACK, kFailed);
    if (!disc->IsAudio(track))
        return Fail(BASS_ERROR_NOTAUDIO, kFailed);
    audiolib::SetError(BASS_OK);
    // A track of four minutes has 240 * 75 = 18000 sectors, which makes 42336000 bytes.
    return disc->Sectors(track) * CdDisc::kBytesPerSector;
}

const char* BASS_CD_GetID(DWORD drive, DWORD id)
{
    int error = 0;
    const auto disc = CdDisc::Open(drive, error);
    if (!disc)
        return Fail<const char*>(error, nullptr);
    switch (id) {
    case BASS_CDID_CDDB:
        return Hand(disc->CddbId());
    case BASS_CDID_TEXT:
        return Hand(disc->CdText());
    default:
        return Fail<const char*>(BASS_ERROR_ILLPARAM, nullptr);
    }
}

HSTREAM BASS_CD_StreamCreate(DWORD drive, DWORD track, DWORD)
{
    audiolib::Engine& engine = audiolib::Engine::Get();
    if (!engine.Initialized())
        return Fail(BASS_ERROR_INIT, 0u);
    int error = 0;
    auto disc = CdDisc::Open(drive, error);
    if (!disc)
        return Fail(error, 0u);
    auto source = audiolib::CdSource::Open(std::move(disc), track, error);
    if (!source)
        return Fail(error, 0u);
    return engine.Add(std::move(source));
}
