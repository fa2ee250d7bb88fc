#pragma once
// The playlist's row bands: the selection band at the head of a run and in its
// middle, each also in the look of the most recently selected entry, the
// group-head band and the drop line. A band whose two colours are equal and
// opaque is a plain fill; the others are drawn from alpha bitmaps that are
// built once per skin and row size, never per paint. Main thread only.

#include "platform/win32/Types.h"
#include "skin/controls/images/Bitmap_Alpha.h"

#include <array>

class CSkinMgr;

class PlaylistGradients {
public:
    enum Band { SelAtHead, SelAtHeadCurrent, SelAtMiddle, SelAtMiddleCurrent, GroupHead, DragTarget, BandCount };

    // A colour of the skin's table with its alpha (0..255).
    struct Color {
        COLORREF rgb = 0;
        int alpha = 255;
    };

    // The band colours of the current skin, and which bands need a bitmap;
    // asks for a rebuild.
    void ReadColors(CSkinMgr& skin);
    // A changed row size asks for a rebuild.
    void SetRowSize(int width, int height);
    bool NeedsRebuild() const { return m_bRebuild; }
    // Builds the six bitmaps when a rebuild was asked for; counts the builds.
    void Rebuild();

    bool NeedsBitmap(Band band) const { return m_NeedsBitmap[band]; }
    const CBitmap_Alpha& GetBitmap(Band band) const { return m_Bitmaps[band]; }
    // The left colour of a band (its plain fill); for the drop line its left,
    // middle and right colours.
    const Color& GetLeft(Band band) const { return m_Left[band]; }
    const Color& GetRight(Band band) const { return m_Right[band]; }
    const Color& GetDropMiddle() const { return m_DropMiddle; }
    int GetBuildCount() const { return m_nBuildCount; }
    void Release();

    // Colour and alpha of a horizontal gradient at column x of a band width
    // wide; the bitmaps and the tests compute it the same way.
    static Color Interpolate(const Color& left, const Color& right, int x, int width);

private:
    void Build(Band band, const char* name, int height);

    std::array<Color, BandCount> m_Left{};
    std::array<Color, BandCount> m_Right{};
    Color m_DropMiddle{};
    std::array<bool, BandCount> m_NeedsBitmap{};
    std::array<CBitmap_Alpha, BandCount> m_Bitmaps;
    int m_nWidth = 0;
    int m_nHeight = 0;
    bool m_bRebuild = true;
    int m_nBuildCount = 0;
};
