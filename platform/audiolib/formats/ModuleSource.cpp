#include "platform/audiolib/formats/ModuleSource.h"

#include "platform/audiolib/Bass.h"

#include <libopenmpt/libopenmpt.h>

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
    std::unique_ptr<ModuleSource> source(new ModuleSource);
    int status = 0;
    source->m_module = openmpt_module_create_from_memory2(bytes.data(), bytes.size(), openmpt_log_func_silent, nullptr,
                                                          openmpt_error_func_ignore, nullptr, &status, nullptr,
                                                          nullptr);
    if (!source->m_module) {
        error = BASS_ERROR_FILEFORM;
        return nullptr;
    }
    source->m_format.rate = rate;
    source->m_format.channels = 2;
    source->m_format.ctype = BASS_CTYPE_MUSIC_MOD;
    const double seconds = openmpt_module_get_duration_seconds(source->m_module);
    source->m_length = std::isfinite(seconds) && seconds > 0 ? static_cast<QWORD>(std::llround(seconds * rate)) : 0;
    if (const char* title = openmpt_module_get_metadata(source->m_module, "title")) {
        source->m_name = title;
        openmpt_free_string(title);
    }
    return source;
}

ModuleSource::~ModuleSource()
{
    if (m_module)
        openmpt_module_destroy(m_module);
}

size_t ModuleSource::Read(float* out, size_t frames)
{
    if (m_ended)
        return 0;
    const size_t got = openmpt_module_read_interleaved_float_stereo(m_module, static_cast<int32_t>(m_format.rate),
                                                                     frames, out);
    if (got < frames)
        m_ended = true;
    return got;
}

bool ModuleSource::Seek(QWORD frame)
{
    openmpt_module_set_position_seconds(m_module, static_cast<double>(frame) / m_format.rate);
    m_ended = false;
    return true;
}

DWORD ModuleSource::Orders() const
{
    return static_cast<DWORD>(openmpt_module_get_num_orders(m_module));
}

DWORD ModuleSource::Order() const
{
    return static_cast<DWORD>(openmpt_module_get_current_order(m_module));
}

DWORD ModuleSource::Row() const
{
    return static_cast<DWORD>(openmpt_module_get_current_row(m_module));
}

bool ModuleSource::SeekOrderRow(DWORD order, DWORD row, QWORD& frame)
{
    if (order >= Orders())
        return false;
    const double seconds = openmpt_module_set_position_order_row(m_module, static_cast<int32_t>(order),
                                                                 static_cast<int32_t>(row));
    m_ended = false;
    frame = static_cast<QWORD>(std::llround(seconds * m_format.rate));
    return true;
}

}  // namespace audiolib
