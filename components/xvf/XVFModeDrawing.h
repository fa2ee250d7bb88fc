#pragma once
// What the built-in effects share when they draw: the skin's colours and
// values, the background picture with its underlay layers, and the overlay
// layers on top. The layer ids name the first (border) layer of a group of
// three: border, client, decal.

#include "platform/mfc/Afx.h"
#include "platform/win32/Types.h"
#include "skin/manager/layers/LayerList.h"

class CBitmap_24bit;

namespace xvf {

// Where each effect's layers begin in the skin's 30 layers.
inline constexpr int kSpecAnalyzerUnderlay = 9;
inline constexpr int kSpecAnalyzerOverlay = 12;
inline constexpr int kOscilloscopeUnderlay = 15;
inline constexpr int kOscilloscopeOverlay = 18;
inline constexpr int kVUMeterUnderlay = 21;
inline constexpr int kVUMeterOverlay = 24;
inline constexpr int kVoicePrintOverlay = 27;

// Black without a skin manager.
COLORREF SkinColor(int index);
// The skin's value, or the fallback while no skin is loaded or the key is absent.
int SkinInt(const char* path, int fallback);
COLORREF SkinRgb(const char* path, COLORREF fallback);
CString SkinText(const char* path, const char* fallback);

// (Re)builds the picture when missing or not width x height: the colour,
// then the underlay layers over it. False, leaving it released, for an
// empty area.
bool BuildBackground(CBitmap_24bit& picture, int width, int height, COLORREF color, int underlay,
                     const char* logText, const char* originTag, const char* context);
// The overlay layers with the size of the area they were made for (a
// list without a layer in use has no size of its own).
struct Foreground {
    LayerList layers;
    int width = -1;
    int height = -1;

    void Release()
    {
        layers.Release();
        width = height = -1;
    }
};

// Whether any of the three layers from that id is in use over the area.
bool HasLayers(int first, int width, int height);
// Paints the overlay layers, creating them first while the skin manager is
// not suspended: when missing, or also when their size is not width x height
// and the caller follows the size.
void DrawForeground(Foreground& foreground, HDC dc, int overlay, int width, int height, bool followSize,
                    const char* logText);

// Width and height of the window's area.
int Width(const RECT& area);
int Height(const RECT& area);

}  // namespace xvf
