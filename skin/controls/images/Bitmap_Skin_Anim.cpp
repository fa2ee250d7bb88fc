#include "skin/controls/images/Bitmap_Skin_Anim.h"

#include "skin/controls/images/Bitmap_Skin_Plain.h"
#include "skin/controls/SkinControlsServices.h"

#include <algorithm>
#include <cstdlib>

void CBitmap_Skin_Anim::Clear()
{
    m_frames.clear();
    m_currentFrameIndex = 0;
}

CBitmap_Skin* CBitmap_Skin_Anim::GetFrame(int index) const
{
    if (m_frames.empty())
        return nullptr;
    const int count = GetFrameCount();
    return m_frames[static_cast<size_t>(((index % count) + count) % count)].get();
}

bool CBitmap_Skin_Anim::LoadFramesFromStrip(CBitmap_Skin& source, int frameWidth, int frameHeight)
{
    return CutStrip(source, frameWidth, frameHeight, false);
}

bool CBitmap_Skin_Anim::LoadFramesFromVerticalStrip(CBitmap_Skin& source, int frameWidth, int frameHeight)
{
    return CutStrip(source, frameWidth, frameHeight, true);
}

bool CBitmap_Skin_Anim::CutStrip(CBitmap_Skin& source, int frameWidth, int frameHeight, bool vertical)
{
    Clear();
    if (frameWidth > source.GetWidth() || frameHeight > source.GetHeight())
        return false;
    const int step = vertical ? frameHeight : frameWidth;
    const int length = vertical ? source.GetHeight() : source.GetWidth();
    for (int at = 0;; at += step) {
        auto frame = std::make_unique<CBitmap_Skin_Plain>();
        frame->SetOriginTag("Source");
        const bool cut = vertical ? source.Crop(0, at, frameWidth, frameHeight, frame.get())
                                  : source.Crop(at, 0, frameWidth, frameHeight, frame.get());
        if (!cut) {
            Clear();
            return false;
        }
        m_frames.push_back(std::move(frame));
        if (at + 2 * step > length)
            return true;
    }
}

bool CBitmap_Skin_Anim::FailFrame(CStringArray* messages, const CString& text)
{
    if (messages)
        GetSkinControlsServices().AddSkinLoadMessage(*messages, text);
    Clear();
    return false;
}

bool CBitmap_Skin_Anim::LoadFrames(const CBitmap_Skin& source, CStringArray* messages)
{
    Clear();
    if (!source.IsValid())
        return false;
    auto first = std::make_unique<CBitmap_Skin_Plain>();
    first->CopyFrom(source);
    m_frames.push_back(std::move(first));
    const long count = source.GetImage().GetNumFrames();
    const long long pixels = static_cast<long long>(source.GetWidth()) * source.GetHeight();
    for (long i = 1; i < count; ++i) {
        CString failed;
        failed.Format("General - Failed to load frame %d from file: [%s]", static_cast<int>(i),
                      source.GetSourceDescription().GetString());
        if (i >= kMaxFrames || pixels * (i + 1) > kMaxPixels)
            return FailFrame(messages, failed);
        auto frame = std::make_unique<CBitmap_Skin_Plain>();
        frame->SetOriginTag("Source");
        switch (source.GetSourceKind()) {
        case CBitmap_Skin::kFile:
            if (!frame->LoadFile(source.GetSourceText(), messages, source.GetName(), i))
                return FailFrame(messages, failed);
            break;
        case CBitmap_Skin::kResource:
            frame->LoadResource(static_cast<UINT>(std::atoi(source.GetSourceText())), source.GetName(), i);
            break;
        default: return FailFrame(messages, "General - Internal error while loading frame");
        }
        m_frames.push_back(std::move(frame));
    }
    ComposeFrames();
    return true;
}

void CBitmap_Skin_Anim::ComposeFrames()
{
    if (m_frames.size() < 2)
        return;
    const CxImage& base = m_frames.front()->GetImage();
    CxImage canvas(base, true, true, true);
    const long canvasWidth = static_cast<long>(canvas.GetWidth()), canvasHeight = static_cast<long>(canvas.GetHeight());
    for (auto& frame : m_frames) {
        const CxImage& image = frame->GetImage();
        long offsetX = 0, offsetY = 0;
        image.GetOffset(&offsetX, &offsetY);
        const long width = static_cast<long>(image.GetWidth()), height = static_cast<long>(image.GetHeight());
        if (offsetX <= 0 && offsetY <= 0 && width >= static_cast<long>(base.GetWidth()) &&
            height >= static_cast<long>(base.GetHeight()))
            continue;
        // A frame is painted only where it lies on the first frame's picture, whatever
        // offsets the file claims.
        const long transparent = image.GetTransIndex();
        for (long y = std::max(0L, -offsetY); y < std::min(height, canvasHeight - offsetY); ++y)
            for (long x = std::max(0L, -offsetX); x < std::min(width, canvasWidth - offsetX); ++x) {
                const BYTE index = image.GetPixelIndex(x, y);
                if (index != transparent)
                    canvas.SetPixelIndex(offsetX + x, offsetY + y, index);
            }
        frame->CreateFromCxImage(canvas, "");
    }
}
