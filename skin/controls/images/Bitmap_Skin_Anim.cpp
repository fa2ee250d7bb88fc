#include "skin/controls/images/Bitmap_Skin_Anim.h"

#include "skin/controls/images/Bitmap_Skin_Plain.h"
#include "skin/controls/SkinControlsServices.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

// The frame a strip shows, whose pixels the animation changes in place.
class CBitmap_Skin_Anim::StripFrame : public CBitmap_Skin_Plain {
public:
    using CBitmap_Skin::MutableImage;
};

namespace {

// Bytes alike between two differing ones that still go into one run: a run
// costs more than a few XORs of zero.
constexpr size_t kJoinedGap = 16;

}  // namespace

CBitmap_Skin_Anim::CBitmap_Skin_Anim() = default;
CBitmap_Skin_Anim::~CBitmap_Skin_Anim() = default;

void CBitmap_Skin_Anim::Clear()
{
    m_frames.clear();
    m_currentFrameIndex = 0;
    m_strip.reset();
    m_stripIndex = 0;
    m_stripChanges.clear();
}

int CBitmap_Skin_Anim::GetFrameCount() const
{
    return m_strip ? static_cast<int>(m_stripChanges.size()) + 1 : static_cast<int>(m_frames.size());
}

CBitmap_Skin* CBitmap_Skin_Anim::GetFrame(int index) const
{
    const int count = GetFrameCount();
    if (count == 0)
        return nullptr;
    index = ((index % count) + count) % count;
    if (!m_strip)
        return m_frames[static_cast<size_t>(index)].get();
    ShowStripFrame(index);
    return m_strip.get();
}

void CBitmap_Skin_Anim::ShowStripFrame(int index) const
{
    CxImage& image = m_strip->MutableImage();
    BYTE* const bits = image.GetBits();
    BYTE* const alpha = image.AlphaIsValid() ? image.AlphaGetPointer() : nullptr;
    // Each change between the shown frame and the one asked for, in either
    // direction: a change undoes itself.
    const int from = std::min(m_stripIndex, index);
    const int to = std::max(m_stripIndex, index);
    for (int i = from; i < to; ++i) {
        const FrameChange& change = m_stripChanges[static_cast<size_t>(i)];
        const uint8_t* x = change.bytes.data();
        for (const FrameChange::Run& run : change.runs) {
            BYTE* plane = (run.alpha ? alpha : bits) + run.at;
            for (uint32_t k = 0; k < run.length; ++k)
                plane[k] ^= *x++;
        }
    }
    m_stripIndex = index;
}

CBitmap_Skin_Anim::FrameChange CBitmap_Skin_Anim::Difference(CxImage& before, CxImage& after)
{
    FrameChange change;
    const auto add = [&change](const BYTE* a, const BYTE* b, size_t size, bool alpha) {
        for (size_t i = 0; i < size;) {
            if (a[i] == b[i]) {
                ++i;
                continue;
            }
            // The run ends where kJoinedGap bytes in a row are alike.
            size_t end = i + 1;
            for (size_t alike = 0; end < size && alike < kJoinedGap; ++end)
                alike = a[end] == b[end] ? alike + 1 : 0;
            while (a[end - 1] == b[end - 1])
                --end;
            change.runs.push_back({static_cast<uint32_t>(i), static_cast<uint32_t>(end - i), alpha});
            for (size_t k = i; k < end; ++k)
                change.bytes.push_back(static_cast<uint8_t>(a[k] ^ b[k]));
            i = end;
        }
    };
    add(before.GetBits(), after.GetBits(), static_cast<size_t>(before.GetEffWidth()) * before.GetHeight(), false);
    if (before.AlphaIsValid())
        add(before.AlphaGetPointer(), after.AlphaGetPointer(),
            static_cast<size_t>(before.GetWidth()) * before.GetHeight(), true);
    change.runs.shrink_to_fit();
    change.bytes.shrink_to_fit();
    return change;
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
    const auto cut = [&](int at, CBitmap_Skin& frame) {
        return vertical ? source.Crop(0, at, frameWidth, frameHeight, &frame)
                        : source.Crop(at, 0, frameWidth, frameHeight, &frame);
    };
    auto first = std::make_unique<StripFrame>();
    first->SetOriginTag("Source");
    // Frames of one source share their size and planes.
    auto before = std::make_unique<StripFrame>();
    auto after = std::make_unique<StripFrame>();
    if (!cut(0, *first) || !cut(0, *before))
        return false;
    m_strip = std::move(first);
    for (int at = step; at + step <= length; at += step) {
        if (!cut(at, *after)) {
            Clear();
            return false;
        }
        m_stripChanges.push_back(Difference(before->MutableImage(), after->MutableImage()));
        std::swap(before, after);
    }
    return true;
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
