#pragma once
// The disc in one numbered drive, opened through libcdio: its tracks, their
// places and kinds, its CDDB identifier and CD-TEXT.

#include "platform/audiolib/cd/CueSheetAlias.h"
#include "platform/win32/Types.h"

#include <memory>
#include <string>
#include <vector>

struct _CdIo;

namespace audiolib {

class CdDisc {
public:
    static constexpr DWORD kBytesPerSector = 2352;
    static constexpr DWORD kFramesPerSector = 588;

    // The drives: QUORIX_CD_DRIVES when set, else the devices libcdio finds.
    static std::vector<std::string> Drives();
    // The maker, model and revision a drive reports; the path of an image.
    static std::string Describe(const std::string& path);
    // Null with the BASS error set in error: 23 for no such drive, 12 without a disc.
    static std::unique_ptr<CdDisc> Open(DWORD drive, int& error);
    ~CdDisc();
    CdDisc(const CdDisc&) = delete;
    CdDisc& operator=(const CdDisc&) = delete;

    DWORD Tracks() const { return m_tracks; }
    // Tracks are counted from 0 here.
    bool IsAudio(DWORD track) const;
    // The track's first sector; the track after the last is the lead-out.
    int32_t FirstSector(DWORD track) const;
    DWORD Sectors(DWORD track) const;
    std::string CddbId() const;
    // "TITLE<n>=..." and "PERFORMER<n>=..." (n 0 for the disc), each ended by a null, then one more.
    std::string CdText() const;
    const std::string& Path() const { return m_path; }
    // Hands the device over (to the track reader); the disc is of no use after
    // but to be kept as long as the device: the device may read through its alias.
    _CdIo* Release();

private:
    CdDisc() = default;

    std::unique_ptr<CueSheetAlias> m_alias;  // outlives m_cdio, which reads through it
    _CdIo* m_cdio = nullptr;
    std::string m_path;
    DWORD m_tracks = 0;
    int m_first = 1;
};

}  // namespace audiolib
