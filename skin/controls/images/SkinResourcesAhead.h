#pragma once
// The program's "Skin" resources that a skin build is about to read, decoded
// beforehand on a few worker threads: the build then takes each picture as
// it comes to it instead of decoding one PNG after the other on its own
// thread. A picture no worker has begun when it is asked for is decoded by
// the asking thread itself, so the build never waits longer than it would
// have decoded alone. One object at a time, made and read on the thread that
// builds skins.

#include "platform/imagelib/xImage.h"
#include "platform/mfc/Afx.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

class SkinResourcesAhead {
public:
    // Starts decoding frame 0 of each resource, in the order given.
    explicit SkinResourcesAhead(const std::vector<UINT>& resources);
    // Waits for the pictures being decoded; those not taken are dropped.
    ~SkinResourcesAhead();
    SkinResourcesAhead(const SkinResourcesAhead&) = delete;
    SkinResourcesAhead& operator=(const SkinResourcesAhead&) = delete;

    // Moves the decoded picture of the resource's frame into image. False when
    // no object lives, the resource or frame was not asked ahead, was taken
    // already, or could not be decoded (the caller decodes it and reports).
    static bool Take(UINT id, long frame, CxImage& image);

private:
    enum class State { kWaiting, kDecoding, kDone, kTaken };
    struct Picture {
        UINT id = 0;
        State state = State::kWaiting;
        CxImage image;
    };

    // Claims the next waiting picture; null when none is left.
    Picture* Claim();
    void Decode(Picture& picture);
    bool TakeFrom(UINT id, CxImage& image);

    std::mutex m_lock;
    std::condition_variable m_decoded;
    std::vector<Picture> m_pictures;
    std::vector<std::jthread> m_workers;
};
