#pragma once
// Plays a FLAC file as a user stream of the audio library: libFLAC decodes
// blocks, which are packed into 16-bit PCM (dithered down from wider sources)
// in a reservoir, and the stream procedure hands the reservoir's bytes out.
// Every length and position is counted in bytes of that 16-bit stream.

#include "platform/mfc/Afx.h"

#include <FLAC/stream_decoder.h>

#include <cstdint>
#include <memory>
#include <mutex>

// FlacDecoder::GetError.
#define FLACDECODER_ERROR_NONE 0
#define FLACDECODER_ERROR_MEMORY 2
#define FLACDECODER_ERROR_FILE_MISSING 3
#define FLACDECODER_ERROR_UNSUPPORTED 4

class FlacDecoder {
public:
    // The most frames one stream request takes out of the reservoir.
    static constexpr DWORD kMaxRequestFrames = 131070;
    // Bits per sample of the stream handed to the audio library.
    static constexpr DWORD kStreamBits = 16;

    FlacDecoder();
    virtual ~FlacDecoder();

    FlacDecoder(const FlacDecoder&) = delete;
    FlacDecoder& operator=(const FlacDecoder&) = delete;

    // Whether a stream of this STREAMINFO can be played: 8, 16 or 24 bits, a
    // rate, and no more channels than the packing takes.
    static bool Supports(const FLAC__StreamMetadata_StreamInfo& info);
    // 0 when the stream does not say how many samples it holds.
    static QWORD LengthMs(const FLAC__StreamMetadata_StreamInfo& info);
    static QWORD LengthBytes(const FLAC__StreamMetadata_StreamInfo& info);

    // Opens the file and reads its STREAMINFO; false with GetError set.
    bool Create(const CString& path);
    // Allocates the reservoir and decodes the first frames.
    void Prime();
    // The place of the stream handed out so far, in its bytes; a seek's place
    // is read back as asked.
    QWORD GetPosition();
    void Seek(QWORD bytes);

    int GetError() const { return m_nError; }
    QWORD GetTotalSamples() const { return m_nTotalSamples; }
    DWORD GetSourceBits() const { return m_nSourceBits; }
    DWORD GetChannels() const { return m_nChannels; }
    DWORD GetSampleRate() const { return m_nSampleRate; }
    // 0 when the file does not say how many samples it holds.
    QWORD GetLengthMs() const { return m_nLengthMs; }
    QWORD GetLengthBytes() const { return m_nLengthBytes; }

    // The audio library's stream procedure; user is the decoder.
    static DWORD CALLBACK Flac_BASS_StreamProc(DWORD handle, void* buffer, DWORD length, void* user);

private:
    struct DecoderDeleter {
        void operator()(FLAC__StreamDecoder* decoder) const;
    };

    static FLAC__StreamDecoderWriteStatus Flac_WriteCallback(const FLAC__StreamDecoder* decoder,
                                                             const FLAC__Frame* frame,
                                                             const FLAC__int32* const buffer[], void* client);
    static void Flac_MetadataCallback(const FLAC__StreamDecoder* decoder, const FLAC__StreamMetadata* metadata,
                                      void* client);
    static void Flac_ErrorCallback(const FLAC__StreamDecoder* decoder, FLAC__StreamDecoderErrorStatus status,
                                   void* client);

    void Reset();
    DWORD StreamProc(void* buffer, DWORD length);
    const char* StateName() const;
    size_t FrameBytes() const { return static_cast<size_t>(kStreamBits / 8) * m_nChannels; }

    // Serialises every decoder call and reservoir access: the stream
    // procedure runs on the library's thread, seeks and positions on the main one.
    std::mutex m_lock;
    std::unique_ptr<FLAC__StreamDecoder, DecoderDeleter> m_decoder;
    QWORD m_nTotalSamples = 0;
    DWORD m_nSourceBits = 0;
    DWORD m_nChannels = 2;
    DWORD m_nSampleRate = 0;
    DWORD m_nMaxBlockSize = 0;
    QWORD m_nLengthMs = 0;
    QWORD m_nLengthBytes = 0;
    int m_nError = FLACDECODER_ERROR_NONE;
    bool m_bAbort = false;
    CString m_strFileName;
    // Frames of the 16-bit stream; room for the largest request plus the largest block.
    std::unique_ptr<uint8_t[]> m_Reservoir;
    DWORD m_nCapacityFrames = 0;
    // The reservoir's frames start at this frame; the stream takes from the front.
    DWORD m_nStart = 0;
    DWORD m_nFill = 0;
    // The sample number of the reservoir's front frame: the next one handed out.
    QWORD m_nFrontSample = 0;
};
