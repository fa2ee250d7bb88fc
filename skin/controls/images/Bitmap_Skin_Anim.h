#pragma once
// The frames of an animation: strips cut into frames, or every frame of a multi-frame
// GIF composed into full pictures. The list owns its frames; the skin manager moves
// the current frame index on.
//
// A strip's frames (a bar's hundred levels) differ little from one to the next: only
// one of them is kept whole, and each other frame as the bytes it changes against the
// frame before. The frame asked for is made from the one kept, so every frame of a
// strip is the same picture: a pointer to it is good until the next frame is asked for.

#include "skin/controls/images/Bitmap_Skin.h"
#include "skin/controls/images/ImageChange.h"

#include <memory>
#include <vector>

class CBitmap_Skin_Anim {
public:
    // An animation beyond these is refused as a broken skin image: each frame is
    // decoded from the file anew and kept as a full picture.
    static constexpr int kMaxFrames = 1024;
    static constexpr long long kMaxPixels = 64LL << 20;

    CBitmap_Skin_Anim() = default;
    virtual ~CBitmap_Skin_Anim() = default;
    CBitmap_Skin_Anim(const CBitmap_Skin_Anim&) = delete;
    CBitmap_Skin_Anim& operator=(const CBitmap_Skin_Anim&) = delete;

    // Frames side by side (or one above the other) from x (y) = 0; a last frame that
    // does not fit whole is dropped.
    bool LoadFramesFromStrip(CBitmap_Skin& source, int frameWidth, int frameHeight);
    bool LoadFramesFromVerticalStrip(CBitmap_Skin& source, int frameWidth, int frameHeight);
    // Every frame of the source's file or resource; partial frames are composed into
    // full pictures. Failures are added to the messages when a list is given.
    bool LoadFrames(const CBitmap_Skin& source, CStringArray* messages);

    void AddFrame(CBitmap_Skin* frame) { m_frames.emplace_back(frame); }
    void Clear();
    int GetFrameCount() const;
    // The frame at index modulo the count; null when there are none.
    CBitmap_Skin* GetFrame(int index) const;
    CBitmap_Skin* GetCurrentFrame() const { return GetFrame(m_currentFrameIndex); }
    int GetCurrentFrameIndex() const { return m_currentFrameIndex; }
    void SetCurrentFrameIndex(int index) { m_currentFrameIndex = index; }

private:
    bool CutStrip(CBitmap_Skin& source, int frameWidth, int frameHeight, bool vertical);
    bool FailFrame(CStringArray* messages, const CString& text);
    void ComposeFrames();

    std::vector<std::unique_ptr<CBitmap_Skin>> m_frames;
    int m_currentFrameIndex = 0;
    // A strip: the one frame kept whole, which frame it shows, and the change
    // from frame i to frame i + 1 at i.
    std::unique_ptr<CBitmap_Skin> m_strip;
    mutable int m_stripIndex = 0;
    std::vector<CImageChange> m_stripChanges;
};
