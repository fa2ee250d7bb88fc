#include "audio/FlacDecoder.h"

#include "audio/PackPcmWithDither.h"
#include "platform/audiolib/Bass.h"
#include "platform/win32/files/File.h"
#include "platform/win32/files/FileSystem.h"
#include "platform/win32/files/WholeFileRead.h"
#include "runtime/log/DumpContext.h"

#include <algorithm>
#include <cstring>

namespace {

// The largest block a FLAC stream may declare.
constexpr DWORD kMaxBlockFrames = 65535;

}  // namespace

void FlacDecoder::DecoderDeleter::operator()(FLAC__StreamDecoder* decoder) const
{
    FLAC__stream_decoder_finish(decoder);
    FLAC__stream_decoder_delete(decoder);
}

FlacDecoder::FlacDecoder()
{
    Reset();
}

FlacDecoder::~FlacDecoder() = default;

void FlacDecoder::Reset()
{
    m_decoder.reset();
    m_Reservoir.reset();
    m_nError = FLACDECODER_ERROR_NONE;
    m_bAbort = false;
    m_strFileName = "";
    m_nStart = 0;
    m_nFill = 0;
    m_nFrontSample = 0;
    m_nTotalSamples = 0;
    m_nSourceBits = 0;
    m_nChannels = 2;
    m_nSampleRate = 0;
    m_nMaxBlockSize = 0;
    m_nLengthMs = 0;
    m_nLengthBytes = 0;
    m_nCapacityFrames = kMaxRequestFrames + kMaxBlockFrames;
}

const char* FlacDecoder::StateName() const
{
    return FLAC__StreamDecoderStateString[FLAC__stream_decoder_get_state(m_decoder.get())];
}

bool FlacDecoder::Create(const CString& path)
{
    std::lock_guard<std::mutex> guard(m_lock);
    Reset();
    m_decoder.reset(FLAC__stream_decoder_new());
    if (!m_decoder) {
        DumpContext::Log(GDumpContext, "FLAC: Error - Out of Memory.");
        m_nError = FLACDECODER_ERROR_MEMORY;
        return false;
    }
    m_strFileName = path;
    WIN32_FILE_ATTRIBUTE_DATA attributes {};
    if (!GetFileAttributesExA(path, GetFileExInfoStandard, &attributes)
        || (attributes.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        DumpContext::Log(GDumpContext, "FLAC: Error - File missing: %s.", path.GetString());
        m_nError = FLACDECODER_ERROR_FILE_MISSING;
        return false;
    }

    FLAC__StreamDecoder* decoder = m_decoder.get();
    FLAC__stream_decoder_set_md5_checking(decoder, false);
    FLAC__stream_decoder_set_metadata_ignore_all(decoder);
    FLAC__stream_decoder_set_metadata_respond(decoder, FLAC__METADATA_TYPE_STREAMINFO);
    // libFLAC opens the file by name: a FIFO is not waited on.
    const RegularFileName file(path);
    if (!file.IsOpen()) {
        DumpContext::Log(GDumpContext, "FLAC: Error - Not a regular file: %s.", path.GetString());
        m_nError = FLACDECODER_ERROR_FILE_MISSING;
        return false;
    }
    const FLAC__StreamDecoderInitStatus status = FLAC__stream_decoder_init_file(
        decoder, file.Name(), Flac_WriteCallback, Flac_MetadataCallback, Flac_ErrorCallback, this);
    if (status != FLAC__STREAM_DECODER_INIT_STATUS_OK) {
        DumpContext::Log(GDumpContext, "FLAC: Error while initializing decoder: %s",
                         FLAC__StreamDecoderInitStatusString[status]);
        if (status == FLAC__STREAM_DECODER_INIT_STATUS_MEMORY_ALLOCATION_ERROR)
            m_nError = FLACDECODER_ERROR_MEMORY;
        return false;
    }
    if (!FLAC__stream_decoder_process_until_end_of_metadata(decoder)) {
        DumpContext::Log(GDumpContext, "FLAC: Error while processing metadata (%s).", StateName());
        return false;
    }
    if (m_nError != FLACDECODER_ERROR_NONE)
        return false;
    // A stream without STREAMINFO has no rate to play at.
    if (m_nSampleRate == 0) {
        DumpContext::Log(GDumpContext, "FLAC: Error while processing metadata (%s).", StateName());
        m_nError = FLACDECODER_ERROR_UNSUPPORTED;
        return false;
    }
    return true;
}

void FlacDecoder::Flac_MetadataCallback(const FLAC__StreamDecoder*, const FLAC__StreamMetadata* metadata,
                                        void* client)
{
    if (metadata->type != FLAC__METADATA_TYPE_STREAMINFO)
        return;
    FlacDecoder& self = *static_cast<FlacDecoder*>(client);
    const FLAC__StreamMetadata_StreamInfo& info = metadata->data.stream_info;
    self.m_nTotalSamples = info.total_samples;
    self.m_nSourceBits = info.bits_per_sample;
    self.m_nChannels = info.channels;
    self.m_nSampleRate = info.sample_rate;
    self.m_nMaxBlockSize = info.max_blocksize;
    if (!Supports(info)) {
        self.m_nError = FLACDECODER_ERROR_UNSUPPORTED;
        self.m_bAbort = true;
        return;
    }
    self.m_nLengthMs = LengthMs(info);
    self.m_nLengthBytes = LengthBytes(info);
}

bool FlacDecoder::Supports(const FLAC__StreamMetadata_StreamInfo& info)
{
    const bool depthOk = info.bits_per_sample == 8 || info.bits_per_sample == 16 || info.bits_per_sample == 24;
    return depthOk && info.sample_rate != 0 && info.channels <= PACKPCM_MAX_CHANNELS;
}

QWORD FlacDecoder::LengthMs(const FLAC__StreamMetadata_StreamInfo& info)
{
    // 64-bit milliseconds, and 0 for a stream that does not tell its length.
    return info.sample_rate ? info.total_samples * 1000 / info.sample_rate : 0;
}

QWORD FlacDecoder::LengthBytes(const FLAC__StreamMetadata_StreamInfo& info)
{
    return static_cast<QWORD>(kStreamBits / 8) * info.channels * info.total_samples;
}

void FlacDecoder::Flac_ErrorCallback(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus status,
                                     void* client)
{
    if (status != FLAC__STREAM_DECODER_ERROR_STATUS_LOST_SYNC)
        static_cast<FlacDecoder*>(client)->m_bAbort = true;
}

FLAC__StreamDecoderWriteStatus FlacDecoder::Flac_WriteCallback(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                                               const FLAC__int32* const buffer[], void* client)
{
    FlacDecoder& self = *static_cast<FlacDecoder*>(client);
    const DWORD channels = self.m_nChannels;
    const DWORD block = frame->header.blocksize;
    // A frame that contradicts STREAMINFO would overflow the packing's arithmetic.
    if (self.m_bAbort || frame->header.channels != channels || frame->header.bits_per_sample != self.m_nSourceBits
        || !self.m_Reservoir)
        return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
    if (block > self.m_nCapacityFrames)
        return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
    // Only frames decoded before a seek can stand in the way: the oldest go.
    if (self.m_nFill + block > self.m_nCapacityFrames) {
        const DWORD drop = self.m_nFill + block - self.m_nCapacityFrames;
        self.m_nStart += drop;
        self.m_nFill -= drop;
        self.m_nFrontSample += drop;
    }
    // The reservoir's front is where the stream stands: a first frame (after
    // a seek, or a flush of a failed one) tells the sample it starts at.
    if (self.m_nFill == 0 && frame->header.number_type == FLAC__FRAME_NUMBER_TYPE_SAMPLE_NUMBER)
        self.m_nFrontSample = frame->header.number.sample_number;
    // Frames move to the front only when the block would not fit behind them.
    const size_t frameBytes = self.FrameBytes();
    if (self.m_nStart + self.m_nFill + block > self.m_nCapacityFrames) {
        std::memmove(self.m_Reservoir.get(), self.m_Reservoir.get() + self.m_nStart * frameBytes,
                     self.m_nFill * frameBytes);
        self.m_nStart = 0;
    }
    // Packed as it arrives, straight from the decoder's per-channel arrays:
    // the stream procedure then only copies bytes.
    PackPcmWithDither(self.m_Reservoir.get() + (self.m_nStart + self.m_nFill) * frameBytes, buffer, block,
                      channels, self.m_nSourceBits, kStreamBits);
    self.m_nFill += block;
    return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}

void FlacDecoder::Prime()
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_decoder)
        return;
    // Left uninitialised: only frames written are ever read, and pages the
    // stream never reaches are never touched.
    m_Reservoir = std::make_unique_for_overwrite<uint8_t[]>(m_nCapacityFrames * FrameBytes());
    m_nStart = 0;
    m_nFill = 0;
    for (int i = 0; i < 3; ++i)
        FLAC__stream_decoder_process_single(m_decoder.get());
}

DWORD CALLBACK FlacDecoder::Flac_BASS_StreamProc(DWORD, void* buffer, DWORD length, void* user)
{
    return static_cast<FlacDecoder*>(user)->StreamProc(buffer, length);
}

DWORD FlacDecoder::StreamProc(void* buffer, DWORD length)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_decoder || !m_Reservoir)
        return BASS_STREAMPROC_END;
    DWORD request = length / (kStreamBits / 8) / m_nChannels;
    if (request > kMaxRequestFrames) {
        DumpContext::Log(GDumpContext, "FLAC: RequestedSize(%d) bigger than ReservoirSize(%d)",
                         static_cast<int>(request), static_cast<int>(kMaxRequestFrames));
        request = kMaxRequestFrames;
    }
    bool ended = false;
    while (m_nFill < request) {
        const FLAC__StreamDecoderState state = FLAC__stream_decoder_get_state(m_decoder.get());
        if (state == FLAC__STREAM_DECODER_END_OF_STREAM) {
            ended = true;
            break;
        }
        // An aborted decoder reports success for every further call: it
        // counts as failed here, or the loop would never end.
        if (state > FLAC__STREAM_DECODER_END_OF_STREAM || !FLAC__stream_decoder_process_single(m_decoder.get())) {
            DumpContext::Log(GDumpContext, "FLAC: Error while processing frame: %s", StateName());
            ended = true;
            break;
        }
    }
    const DWORD frames = std::min(request, m_nFill);
    const size_t written = frames * FrameBytes();
    std::memcpy(buffer, m_Reservoir.get() + m_nStart * FrameBytes(), written);
    m_nFill -= frames;
    m_nStart = m_nFill ? m_nStart + frames : 0;
    m_nFrontSample += frames;
    return static_cast<DWORD>(written) | (ended ? BASS_STREAMPROC_END : 0);
}

QWORD FlacDecoder::GetPosition()
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_decoder)
        return 0;
    // The sample the stream hands out next, exact: an estimate from the file
    // offset would put a seek's place elsewhere than asked, and the place
    // kept over a restart would come back somewhere else.
    return m_nFrontSample * FrameBytes();
}

void FlacDecoder::Seek(QWORD bytes)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_decoder || m_nLengthBytes == 0)
        return;
    const QWORD target = static_cast<QWORD>(static_cast<double>(bytes) / static_cast<double>(m_nLengthBytes)
                                            * static_cast<double>(m_nTotalSamples));
    if (target >= m_nTotalSamples)
        return;
    // What was decoded before the seek is not played: the stream goes on at
    // the place asked for.
    m_nStart = 0;
    m_nFill = 0;
    m_nFrontSample = target;
    // A failed seek leaves the decoder unusable until flushed; playing on
    // from wherever it stands beats ending the song.
    if (!FLAC__stream_decoder_seek_absolute(m_decoder.get(), target))
        FLAC__stream_decoder_flush(m_decoder.get());
}
