#pragma once
// The frames of an animation: strips cut into frames, or every frame of a multi-frame
// GIF composed into full pictures. The list owns its frames; the skin manager moves
// the current frame index on.

#include "skin/controls/images/Bitmap_Skin.h"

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
    int GetFrameCount() const { return static_cast<int>(m_frames.size()); }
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
};
