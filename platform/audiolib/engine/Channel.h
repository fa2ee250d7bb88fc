#pragma once
// One playing thing: a source with its state, position, attributes and
// slides, its syncs, its equalizer, its resampler and what it last handed to
// the output. The engine calls it under its lock; it never calls out itself:
// syncs that fire are handed back to be called on the sync thread.

#include "platform/audiolib/Bass.h"
#include "platform/audiolib/engine/History.h"
#include "platform/audiolib/engine/PeakEq.h"
#include "platform/audiolib/engine/Resampler.h"
#include "platform/audiolib/formats/Source.h"

#include <memory>
#include <vector>

namespace audiolib {

struct SyncEvent {
    SYNCPROC* proc;
    HSYNC sync;
    DWORD channel;
    DWORD data;
    void* user;
    bool mixTime;
};

class ModuleSource;

class Channel {
public:
    // Frames handled in one go; the mixer splits larger requests.
    static constexpr size_t kBlock = 2048;

    Channel(DWORD handle, std::unique_ptr<Source> source, DWORD mixRate);

    DWORD Handle() const { return m_handle; }
    Source& GetSource() { return *m_source; }
    // The module source of a module channel, else null.
    ModuleSource* Module() const { return m_module; }
    const SourceFormat& Format() const { return m_source->Format(); }
    DWORD BytesPerFrame() const { return Format().channels * Format().bytesPerSample; }

    DWORD State() const;
    void Play(bool restart);
    bool Pause();
    void Stop() { m_state = Mode::Stopped; }

    // The position after the last mix, moved on by behind frames of the
    // mixing rate that the device's clock has gone past since (up to a known end).
    QWORD PositionFrames(uint64_t behind = 0) const;
    // Frames of the mixing rate until something must happen on time: the
    // known end, or the end of a slide; UINT64_MAX when nothing is known.
    uint64_t Calm() const;
    bool SetPositionFrames(QWORD frame);
    bool SetOrderRow(DWORD order, DWORD row);
    // MAKELONG(order, row × scaler) of a module.
    QWORD OrderRow() const;
    void SetPositionScaler(DWORD scaler) { m_scaler = scaler; }

    void GetAttributes(DWORD* freq, DWORD* vol, int* pan, DWORD maxVol) const;
    bool SetAttributes(int freq, int vol, int pan, DWORD maxVol);
    bool SlideAttributes(int freq, int vol, int pan, DWORD ms, DWORD maxVol);

    void AddSync(HSYNC sync, DWORD type, SYNCPROC* proc, void* user);
    bool RemoveSync(HSYNC sync);
    // Hands the syncs of this type to fired (and drops the one-time ones).
    void Fire(DWORD type, DWORD data, std::vector<SyncEvent>& fired);

    PeakEq& Equalizer() { return m_eq; }
    DWORD Frequency() const { return m_freq; }
    const History& Heard() const { return m_history; }
    // Frames of the history that the given frames of the mixing rate span.
    size_t HistoryFrames(uint64_t mixFrames) const { return static_cast<size_t>(mixFrames * m_freq / m_mixRate); }

    // Adds frames stereo frames of the mixing rate into out, or with overwrite
    // writes all of them (silence where nothing plays), so the first channel
    // spares the output clearing its buffer. False when not playing: out untouched.
    bool Mix(float* out, size_t frames, bool overwrite, std::vector<SyncEvent>& fired);

private:
    enum class Mode { Stopped, Playing, Paused };
    struct Slide {
        bool active = false;
        float from = 0;
        float to = 0;
        QWORD total = 0;
        QWORD done = 0;
        float Value() const { return from + (to - from) * static_cast<float>(done) / static_cast<float>(total); }
    };
    struct Sync {
        HSYNC handle;
        DWORD type;
        bool oneTime;
        bool mixTime;
        SYNCPROC* proc;
        void* user;
    };

    // Reads, equalizes and keeps what was read as heard; intoHistory when out
    // is the history's own room.
    size_t ReadSource(float* out, size_t frames, bool intoHistory);
    // Up to frames stereo frames of the mixing rate; stereo points to them.
    size_t Render(size_t frames, const float*& stereo);
    // Stereo frames as they are, others made stereo in m_stereo.
    const float* AsStereo(const float* in, size_t frames);
    void ResetPipeline();
    // Applies volume and pan to produced frames and adds them to out; slides
    // advance over all frames, heard or not. With overwrite all frames are
    // written, silence past produced. Returns the frames played: fewer than
    // frames when a slide stopped the channel inside them.
    size_t AddWithGain(const float* stereo, size_t produced, size_t frames, float* out, bool overwrite,
                       std::vector<SyncEvent>& fired);
    // A slide stopped the channel with frames of the mixing rate read but
    // never heard: the position goes back to where the sound stopped.
    void TakeBackUnheard(size_t frames);

    DWORD m_handle;
    std::unique_ptr<Source> m_source;
    ModuleSource* m_module = nullptr;
    DWORD m_mixRate;
    Mode m_state = Mode::Stopped;
    bool m_stalled = false;
    bool m_ended = false;
    bool m_drained = false;

    DWORD m_freq;
    float m_volume = 1.0f;  // 0..1
    float m_pan = 0.0f;     // -1..1
    Slide m_volumeSlide;
    Slide m_panSlide;
    bool m_stopAfterSlide = false;
    DWORD m_scaler = 1;

    std::vector<Sync> m_syncs;
    PeakEq m_eq;
    History m_history;

    std::unique_ptr<Resampler> m_resampler;
    QWORD m_read = 0;  // source frames read since the last seek, counted from the start
    std::vector<float> m_in;
    size_t m_inPos = 0;
    size_t m_inAvail = 0;
    std::vector<float> m_out;
    std::vector<float> m_stereo;
};

}  // namespace audiolib
