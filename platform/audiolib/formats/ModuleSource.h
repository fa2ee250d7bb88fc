#pragma once
// Tracker modules (mo3, it, xm, s3m, mtm, mod, umx) through libopenmpt,
// rendered as 16-bit stereo at the mixing rate. Positions are also kept as
// order and row.

#include "platform/audiolib/formats/Reader.h"
#include "platform/audiolib/formats/Source.h"

#include <memory>
#include <string>

struct openmpt_module;

namespace audiolib {

struct OpenmptLibrary;

class ModuleSource : public Source {
public:
    static std::unique_ptr<ModuleSource> Open(std::unique_ptr<Reader> reader, DWORD rate, int& error);
    ~ModuleSource() override;

    size_t Read(float* out, size_t frames) override;
    bool AtEnd() const override { return m_ended; }
    QWORD Length() const override { return m_length; }
    bool Seek(QWORD frame) override;

    DWORD Orders() const;
    DWORD Order() const;
    DWORD Row() const;
    // Moves to the row of the order and returns the frame it starts at.
    bool SeekOrderRow(DWORD order, DWORD row, QWORD& frame);
    const std::string& Name() const { return m_name; }

private:
    ModuleSource() = default;

    const OpenmptLibrary* m_mpt = nullptr;
    openmpt_module* m_module = nullptr;
    std::string m_name;
    QWORD m_length = 0;
    bool m_ended = false;
};

}  // namespace audiolib
