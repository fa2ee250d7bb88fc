/*
 * Plays tracker modules by having libopenmpt render them as interleaved stereo floats at the rate
 * the caller asks for. Open reads the whole file into memory, builds the library's module from it
 * and fills in format, length and title; on failure it sets error and returns null. Read then
 * pulls frames until one call comes up short, which sets m_ended, and either seek clears it so
 * that reading can go on.
 */
#include "platform/audiolib/formats/ModuleSource.h"

#include "platform/audiolib/Bass.h"

#include "platform/audiolib/formats/OpenmptLibrary.h"

#include <cmath>
#include <vector>

namespace audiolib {

namespace {

// Modules are loaded whole; nothing real comes near this, a broken size field might.
constexpr int64_t kMaxModuleBytes = 256 << 20;

}  // namespace

std::unique_ptr<ModuleSource> ModuleSource::Open(std::unique_ptr<Reader> reader, DWORD rate, int& error)
{
    if (reader->Size() <= 0 || reader->Size() > kMaxModuleBytes) {
        error = BASS_ERROR_FILEFORM;
        return nullptr;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(reader->Size()));
    if (reader->ReadAt(0, bytes.data(), bytes.size()) != bytes.size()) {
        error = BASS_ERROR_FILEOPEN;
        return nullptr;
    }
    const OpenmptLibrary* const mpt = GetOpenmptLibrary();
    if (!mpt) {
        error = BASS_ERROR_FILEFORM;
        return nullptr;
    }
    std::unique_ptr<ModuleSource> source(new ModuleSource);
    source->m_mpt = mpt;
    int status = 0;
    // libopenmpt does not need the buffer once the module exists, so bytes may go when Open
    // returns.
    source->m_module = mpt->openmpt_module_create_from_memory2(bytes.data(), bytes.size(), mpt->openmpt_log_func_silent,
                                                               nullptr, mpt->openmpt_error_func_ignore, nullptr,
                                                               &status, nullptr, nullptr);
    if (!source->m_module) {
        error = BASS_ERROR_FILEFORM;
        return nullptr;
    }
    source->m_format.rate = rate;
    source->m_format.channels = 2;
    source->m_format.ctype = BASS_CTYPE_MUSIC_MOD;
    const double seconds = mpt->openmpt_module_get_duration_seconds(source->m_module);
    // Seconds become frames at the output rate: 2.5 s at 44100 Hz gives 110250. An infinite, NaN
    // or non-positive duration gives 0, as llround has no defined result for the first two.
    source->m_length = std::isfinite(seconds) && seconds > 0 ? static_cast<QWORD>(std::llround(seconds * rate)) : 0;
    // The library allocated this string, so it is copied into m_name and then released with the
    // library's own function.
    if (const char* title = mpt->openmpt_module_get_metadata(source->m_module, "title")) {
        source->m_name = title;
        mpt->openmpt_free_string(title);
    }
    return source;
}

ModuleSource::~ModuleSource()
{
    // Null when Open gave up before a module was loaded.
    if (m_module)
        m_mpt->openmpt_module_destroy(m_module);
}

size_t ModuleSource::Read(float* out, size_t frames)
{
    if (m_ended)
        return 0;
    const size_t got = m_mpt->openmpt_module_read_interleaved_float_stereo(m_module, static_cast<int32_t>(m_format.rate),
                                                                     frames, out);
    if (got < frames)
        m_ended = true;
    return got;
}

bool ModuleSource::Seek(QWORD frame)
{
    m_mpt->openmpt_module_set_position_seconds(m_module, static_cast<double>(frame) / m_format.rate);
    m_ended = false;
    return true;
}

DWORD ModuleSource::Orders() const
{
    return static_cast<DWORD>(m_mpt->openmpt_module_get_num_orders(m_module));
}

DWORD ModuleSource::Order() const
{
    return static_cast<DWORD>(m_mpt->openmpt_module_get_current_order(m_module));
}

DWORD ModuleSource::Row() const
{
    return static_cast<DWORD>(m_mpt->openmpt_module_get_current_row(m_module));
}

bool ModuleSource::SeekOrderRow(DWORD order, DWORD row, QWORD& frame)
{
    // Orders count from 0, so of 20 orders 19 is the last accepted; a refused call leaves
    // position, m_ended and frame untouched.
    if (order >= Orders())
        return false;
    const double seconds = m_mpt->openmpt_module_set_position_order_row(m_module, static_cast<int32_t>(order),
                                                                 static_cast<int32_t>(row));
    m_ended = false;
    frame = static_cast<QWORD>(std::llround(seconds * m_format.rate));
    return true;
}

}  // namespace audiolib
