/*
 * Finds the CD drives, opens the disc in one of them and works out its track places, CDDB
 * identifier and CD-TEXT. Drives gives the list that a drive number indexes, and Open turns such a
 * number into a CdDisc holding an open libcdio device. The track queries need that device, so they
 * may no longer be called once Release has given it away. Callers count tracks from 0; the disc's
 * own first track number is added just before libcdio is asked.
 */
#include "platform/audiolib/cd/CdDisc.h"

#include "platform/audiolib/Bass.h"
#include "platform/audiolib/cd/CdioLibrary.h"

#include <cstdio>
#include <cstdlib>

namespace audiolib {

namespace {

int DigitSum(int value)
{
    int sum = 0;
    // Takes the decimal digits from the right: 127 gives 7 + 2 + 1 = 10, and 0 gives 0.
    for (; value > 0; value /= 10)
        sum += value % 10;
    return sum;
}

}  // namespace

std::vector<std::string> CdDisc::Drives()
{
    if (const char* listed = std::getenv("QUORIX_CD_DRIVES")) {
        std::vector<std::string> drives;
        std::string list = listed;
        size_t start = 0;
        // Empty entries are dropped, so "a::b" gives two drives, numbered 0 and 1. The last entry
        // puts start at size + 1, which ends the loop. Unlike the devices found below, this list
        // is read again on each call.
        while (start <= list.size()) {
            size_t stop = list.find(':', start);
            if (stop == std::string::npos)
                stop = list.size();
            if (stop > start)
                drives.push_back(list.substr(start, stop - start));
            start = stop + 1;
        }
        return drives;
    }
    // Looking for devices is slow: once per run.
    static const std::vector<std::string> found = [] {
        std::vector<std::string> drives;
        const CdioLibrary* cd = GetCdioLibrary();
        // Without the library, or without any device, the empty list is what stays cached for the
        // rest of the run.
        if (char** devices = cd ? cd->cdio_get_devices(DRIVER_DEVICE) : nullptr) {
            for (char** device = devices; *device; ++device)
                drives.emplace_back(*device);
            cd->cdio_free_device_list(devices);
        }
        return drives;
    }();
    return found;
}

std::string CdDisc::Describe(const std::string& path)
{
    std::string description;
    const CdioLibrary* cd = GetCdioLibrary();
    if (CdIo_t* cdio = cd ? cd->cdio_open(path.c_str(), DRIVER_UNKNOWN) : nullptr) {
        // A disc image has no maker: its path says more.
        const driver_id_t driver = cd->cdio_get_driver_id(cdio);
        const bool image = driver == DRIVER_BINCUE || driver == DRIVER_NRG || driver == DRIVER_CDRDAO;
        cdio_hwinfo_t info {};
        if (!image && cd->cdio_get_hwinfo(cdio, &info) && info.psz_vendor[0])
            description = std::string(info.psz_vendor) + " " + info.psz_model + " " + info.psz_revision;
        cd->cdio_destroy(cdio);
    }
    return description.empty() ? path : description;
}

std::unique_ptr<CdDisc> CdDisc::Open(DWORD drive, int& error)
{
    const std::vector<std::string> drives = Drives();
    if (drive >= drives.size()) {
        error = BASS_ERROR_DEVICE;
        return nullptr;
    }
    const CdioLibrary* cd = GetCdioLibrary();
    std::unique_ptr<CdDisc> disc(new CdDisc);
    disc->m_path = drives[drive];
    // The alias must exist before the device is opened through it, and it stays with the disc
    // because libcdio goes on reading by that path.
    disc->m_alias = CueSheetAlias::For(disc->m_path);
    const std::string opened = disc->m_alias ? disc->m_alias->Sheet() : disc->m_path;
    disc->m_cdio = cd ? cd->cdio_open(opened.c_str(), DRIVER_UNKNOWN) : nullptr;
    // Returning here destroys the half-built disc, whose destructor copes with a null device and
    // removes the alias folder.
    if (!disc->m_cdio) {
        error = BASS_ERROR_NOCD;
        return nullptr;
    }
    const track_t tracks = cd->cdio_get_num_tracks(disc->m_cdio);
    const track_t first = cd->cdio_get_first_track_num(disc->m_cdio);
    if (tracks == CDIO_INVALID_TRACK || tracks == 0 || first == CDIO_INVALID_TRACK) {
        error = BASS_ERROR_NOCD;
        return nullptr;
    }
    disc->m_tracks = tracks;
    disc->m_first = first;
    return disc;
}

CdDisc::~CdDisc()
{
    // A device that is set proves the library was loaded, so its pointer needs no test. The alias
    // is destroyed after this body, hence after the device is closed.
    if (m_cdio)
        GetCdioLibrary()->cdio_destroy(m_cdio);
}

_CdIo* CdDisc::Release()
{
    // Clearing m_cdio passes the ownership on: the destructor then leaves the device to whoever
    // received it.
    _CdIo* cdio = m_cdio;
    m_cdio = nullptr;
    return cdio;
}

int32_t CdDisc::FirstSector(DWORD track) const
{
    // With m_first 1, track 0 becomes number 1. Any index from m_tracks upwards asks for the
    // lead-out, which lets Sectors use track + 1 even for the last track.
    const track_t number = track < m_tracks ? static_cast<track_t>(m_first + track)
                                            : static_cast<track_t>(CDIO_CDROM_LEADOUT_TRACK);
    return GetCdioLibrary()->cdio_get_track_lsn(m_cdio, number);
}

bool CdDisc::IsAudio(DWORD track) const
{
    return track < m_tracks &&
           GetCdioLibrary()->cdio_get_track_format(m_cdio, static_cast<track_t>(m_first + track)) == TRACK_FORMAT_AUDIO;
}

DWORD CdDisc::Sectors(DWORD track) const
{
    const int32_t start = FirstSector(track);
    const int32_t end = FirstSector(track + 1);
    // A start or end that libcdio reports as negative, or an end not past the start, counts as an
    // empty track instead of wrapping to a huge unsigned number.
    return start >= 0 && end > start ? static_cast<DWORD>(end - start) : 0;
}

std::string CdDisc::CddbId() const
{
    // Track starts in seconds, counted with the two-second lead-in.
    int sum = 0;
    for (DWORD track = 0; track < m_tracks; ++track)
        sum += DigitSum((FirstSector(track) + 150) / 75);
    // Two tracks at sectors 0 and 15000 with the lead-out at 30000 start at seconds 2 and 202 and
    // end at 402. The digit sums 2 + 4 make 6, the length is 400 (0x190), and the identifier reads
    // 06019002.
    const int length = (FirstSector(m_tracks) + 150) / 75 - (FirstSector(0) + 150) / 75;
    const DWORD id = (static_cast<DWORD>(sum % 0xFF) << 24) | (static_cast<DWORD>(length) << 8) | m_tracks;
    char text[9];
    std::snprintf(text, sizeof text, "%08x", id);
    return text;
}

std::string CdDisc::CdText() const
{
    std::string text;
    const CdioLibrary* cd = GetCdioLibrary();
    cdtext_t* cdtext = cd->cdio_get_cdtext(m_cdio);
    if (cdtext) {
        for (DWORD track = 0; track <= m_tracks; ++track) {
            // Round 0 asks for the texts of the whole disc; round 1 asks for the first track,
            // whatever number the disc gives it.
            const track_t number = track == 0 ? 0 : static_cast<track_t>(m_first + track - 1);
            const struct {
                cdtext_field_t field;
                const char* name;
            } fields[] = {{CDTEXT_FIELD_TITLE, "TITLE"}, {CDTEXT_FIELD_PERFORMER, "PERFORMER"}};
            for (const auto& field : fields)
                if (const char* value = cd->cdtext_get_const(cdtext, field.field, number); value && *value) {
                    text += field.name + std::to_string(track) + "=" + value;
                    text += '\0';
                }
        }
    }
    // Ends the list, also when nothing was found: the text is then this one null.
    text += '\0';
    return text;
}

}  // namespace audiolib
