// Reads arbitrary bytes as a playlist file's song records: the first byte
// picks the record version, then records are read until one fails, as the
// playlist reader does.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "audio/Song.h"
#include "platform/mfc/files/MemFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static constexpr SongRecordVersion versions[] = {
        SongRecordVersion::V112_1, SongRecordVersion::V111_1, SongRecordVersion::V110_3, SongRecordVersion::V110_2,
        SongRecordVersion::V110_1, SongRecordVersion::V109_1, SongRecordVersion::V105_1,
    };
    const SongRecordVersion version = versions[data[0] % std::size(versions)];
    std::vector<BYTE> copy(data + 1, data + size);
    CMemFile file(copy.data(), static_cast<UINT>(copy.size()));
    CArchiveStream ar(&file, CArchive::load, 128);
    for (int record = 0; record < 64; ++record) {
        CSong song;
        CString error;
        if (!song.ReadFromArchive(ar, version, &error) && !error.IsEmpty())
            break;
        CString labels, values;
        song.BuildInfoText(labels, values);
    }
    return 0;
}
