/*
 * Holds an animation in one of two forms: a list of full pictures in m_frames, or a single strip
 * picture with the changes between neighbouring frames. CutStrip builds the second form and
 * LoadFrames the first, and both clear the old content before they start. The presence of m_strip
 * decides which form GetFrameCount and GetFrame read. If building fails part-way, everything is
 * dropped, so no shortened animation remains.
 */
#include "skin/controls/images/Bitmap_Skin_Anim.h"

#include "skin/controls/images/Bitmap_Skin_Plain.h"
#include "skin/controls/SkinControlsServices.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

void CBitmap_Skin_Anim::Clear()
{
    m_frames.clear();
    m_currentFrameIndex = 0;
    m_strip.reset();
    // Has to return to 0 together with the strip, because a newly cut strip begins by showing its
    // frame 0.
    m_stripIndex = 0;
    m_stripChanges.clear();
}

int CBitmap_Skin_Anim::GetFrameCount() const
{
    // Changes lie between frames, so a strip of 100 frames has 99 of them, and a strip of one
    // frame has none.
    return m_strip ? static_cast<int>(m_stripChanges.size()) + 1 : static_cast<int>(m_frames.size());
}

CBitmap_Skin* CBitmap_Skin_Anim::GetFrame(int index) const
{
    const int count = GetFrameCount();
    if (count == 0)
        return nullptr;
    // The remainder keeps the sign of the index, hence the second step: with 5 frames, -1 gives -1
    // + 5 = 4, and 7 gives 2.
    index = ((index % count) + count) % count;
    if (!m_strip)
        return m_frames[static_cast<size_t>(index)].get();
    // Each change between the frame shown and the one asked for, in either
    // direction: a change undoes itself.
    for (int i = std::min(m_stripIndex, index); i < std::max(m_stripIndex, index); ++i)
        m_strip->Apply(m_stripChanges[static_cast<size_t>(i)]);
    // Must name the frame m_strip now shows, as the next call starts from it. Going from frame 4
    // to 1 applied changes 1, 2 and 3, lowest first in either direction.
    m_stripIndex = index;
    return m_strip.get();
}

bool CBitmap_Skin_Anim::LoadFramesFromStrip(CBitmap_Skin& source, int frameWidth, int frameHeight)
{
    return CutStrip(source, frameWidth, frameHeight, false);
}

bool CBitmap_Skin_Anim::LoadFramesFromVerticalStrip(CBitmap_Skin& source, int frameWidth, int frameHeight)
{
    return CutStrip(source, frameWidth, frameHeight, true);
}

// Cuts neighbouring frames in turn and keeps only their differences, so at most three pictures
// exist at once, whatever the length.
bool CBitmap_Skin_Anim::CutStrip(CBitmap_Skin& source, int frameWidth, int frameHeight, bool vertical)
{
    Clear();
    if (frameWidth > source.GetWidth() || frameHeight > source.GetHeight())
        return false;
    const int step = vertical ? frameHeight : frameWidth;
    const int length = vertical ? source.GetHeight() : source.GetWidth();
    const auto cut = [&](int at, CBitmap_Skin& frame) {
        return vertical ? source.Crop(0, at, frameWidth, frameHeight, &frame)
                        : source.Crop(at, 0, frameWidth, frameHeight, &frame);
    };
    auto first = std::make_unique<CBitmap_Skin_Plain>();
    first->SetOriginTag("Source");
    auto before = std::make_unique<CBitmap_Skin_Plain>();
    auto after = std::make_unique<CBitmap_Skin_Plain>();
    // Frame 0 is cut twice: one copy stays whole as the strip, the other is compared with frame 1
    // and then reused.
    if (!cut(0, *first) || !cut(0, *before))
        return false;
    m_strip = std::move(first);
    // A strip 100 long with frames of 30 is cut at 0, 30 and 60; at 90 the frame would end at 120,
    // so it is left out.
    for (int at = step; at + step <= length; at += step) {
        // Frames of one source share their layout (skin pictures carry no selection).
        std::optional<CImageChange> change;
        if (cut(at, *after))
            change = CImageChange::Between(before->GetImage(), after->GetImage());
        if (!change) {
            Clear();
            return false;
        }
        m_stripChanges.push_back(std::move(*change));
        // The frame just cut becomes the one to compare against, and the older picture is
        // overwritten by the next cut.
        std::swap(before, after);
    }
    return true;
}

// Returns false in every case, so that callers can report, clear and leave in one statement.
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
    // The first frame is copied from the source as it stands; only the later ones are decoded
    // anew.
    first->CopyFrom(source);
    m_frames.push_back(std::move(first));
    const long count = source.GetImage().GetNumFrames();
    const long long pixels = static_cast<long long>(source.GetWidth()) * source.GetHeight();
    for (long i = 1; i < count; ++i) {
        CString failed;
        failed.Format("General - Failed to load frame %d from file: [%s]", static_cast<int>(i),
                      source.GetSourceDescription().GetString());
        // Tested before decoding, counting the frame about to be added. At 1000 x 1000 pixels, 67
        // frames make 67,000,000 and fit below 67,108,864; the 68th is refused and the whole load
        // fails.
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
        // Other kinds have nothing to be opened again. A source with a single frame never gets
        // here, so any kind of it loads.
        default: return FailFrame(messages, "General - Internal error while loading frame");
        }
        m_frames.push_back(std::move(frame));
    }
    ComposeFrames();
    return true;
}

// The canvas starts as the first picture and gathers the partial frames in order, so a frame's
// result depends on those before it.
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
        // A frame that covers the whole first picture is already complete and stays as decoded.
        if (offsetX <= 0 && offsetY <= 0 && width >= static_cast<long>(base.GetWidth()) &&
            height >= static_cast<long>(base.GetHeight()))
            continue;
        // A frame is painted only where it lies on the first frame's picture, whatever
        // offsets the file claims.
        const long transparent = image.GetTransIndex();
        // An offset of -3 starts at row 3; an offset of 8 on a canvas 10 high lets only 2 rows
        // through.
        for (long y = std::max(0L, -offsetY); y < std::min(height, canvasHeight - offsetY); ++y)
            for (long x = std::max(0L, -offsetX); x < std::min(width, canvasWidth - offsetX); ++x) {
                const BYTE index = image.GetPixelIndex(x, y);
                // Transparent pixels let the earlier canvas show. Without a transparent colour the
                // library gives -1, which no byte equals, so all pixels are painted.
                if (index != transparent)
                    canvas.SetPixelIndex(offsetX + x, offsetY + y, index);
            }
        // The frame gets its own copy of the canvas, which later frames go on painting.
        frame->CreateFromCxImage(canvas, "");
    }
}
