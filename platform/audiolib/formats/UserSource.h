#pragma once
// A stream fed by the program's own stream procedure, in 8-bit, 16-bit or
// float samples as the stream's flags say.

#include "platform/audiolib/Bass.h"
#include "platform/audiolib/formats/Source.h"

#include <vector>

namespace audiolib {

class UserSource : public Source {
public:
    UserSource(DWORD freq, DWORD chans, DWORD flags, STREAMPROC* proc, void* user);

    // The handle the procedure is called with, known once the channel exists.
    void SetHandle(HSTREAM handle) { m_handle = handle; }

    size_t Read(float* out, size_t frames) override;
    bool AtEnd() const override { return m_ended; }

private:
    STREAMPROC* m_proc;
    void* m_user;
    HSTREAM m_handle = 0;
    bool m_ended = false;
    std::vector<uint8_t> m_bytes;
};

}  // namespace audiolib
