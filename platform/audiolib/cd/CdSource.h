#pragma once
// One audio-CD track read through cdparanoia's error-correcting reader,
// 16-bit stereo at 44100 Hz, seekable to the sample. Sectors that cannot be
// read are reported (the CD read-error sync) and played as the reader gives them.

#include "platform/audiolib/cd/CdDisc.h"
#include "platform/audiolib/formats/Source.h"

#include <memory>
#include <vector>

struct cdrom_drive_s;
struct cdrom_paranoia_s;

namespace audiolib {

class CdSource : public Source {
public:
    // Null with the BASS error set: 13 for a track beyond the disc, 17 for a data track.
    static std::unique_ptr<CdSource> Open(std::unique_ptr<CdDisc> disc, DWORD track, int& error);
    ~CdSource() override;

    size_t Read(float* out, size_t frames) override;
    bool AtEnd() const override { return m_sector >= m_sectors && m_bufferPos >= m_buffer.size() / 2; }
    QWORD Length() const override { return QWORD {m_sectors} * CdDisc::kFramesPerSector; }
    bool Seek(QWORD frame) override;
    bool TakeReadError(DWORD& sector) override;

private:
    CdSource() = default;

    std::unique_ptr<CdDisc> m_disc;  // its device handed to m_drive, kept while m_drive reads
    cdrom_drive_s* m_drive = nullptr;
    cdrom_paranoia_s* m_paranoia = nullptr;
    int32_t m_first = 0;     // the track's first sector on the disc
    DWORD m_sectors = 0;
    DWORD m_sector = 0;      // the next sector to read, from the track's start
    std::vector<float> m_buffer;  // one sector's frames
    size_t m_bufferPos = 0;  // in frames
    bool m_readError = false;
    DWORD m_errorSector = 0;
};

}  // namespace audiolib
