// Reads arbitrary bytes through CArchive: each byte picks what is read next,
// so strings, numbers and raw reads mix as in the real archive formats.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/mfc/files/Archive.h"
#include "platform/mfc/files/MemFile.h"

// A loading archive with a 128-byte buffer draws up to 64 operations from the input, each chosen
// by a byte modulo 6. Input that runs out ends the loop through an exception, which is a normal
// finish.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The memory file needs writable bytes, so it gets a copy, declared first to outlive both file
    // and archive.
    std::vector<BYTE> copy(data, data + size);
    CMemFile file(copy.data(), static_cast<UINT>(copy.size()));
    CArchive ar(&file, CArchive::load, 128);
    try {
        for (int step = 0; step < 64; ++step) {
            BYTE op;
            ar >> op;
            switch (op % 6) {
            case 0: {
                CString s;
                ar >> s;
                break;
            }
            case 1: {
                DWORD d;
                ar >> d;
                break;
            }
            case 2: {
                LONGLONG q;
                double f;
                ar >> q >> f;
                break;
            }
            case 3: {
                BYTE buffer[300];
                // The operation byte is also the length: 3, 9 and so on up to 255, which fits the
                // 300-byte buffer.
                ar.Read(buffer, op);
                break;
            }
            case 4: {
                CString line;
                ar.ReadString(line);
                break;
            }
            default: {
                WORD w;
                ar >> w;
                break;
            }
            }
        }
    } catch (CException* e) {
        e->Delete();
    }
    return 0;
}
