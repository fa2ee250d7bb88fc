#pragma once
// One background layer made concrete for a rectangle of a window: the
// border's part regions moved into place, or where a client or decal image lies.

#include "platform/win32/Types.h"
#include "skin/manager/layers/SkinLayerIds.h"

#include <array>

class CSkinMgr;
struct SkinLayerConfig;

struct SkinLayer {
    SkinLayer() = default;
    SkinLayer(const SkinLayer&) = delete;
    SkinLayer& operator=(const SkinLayer&) = delete;
    ~SkinLayer();

    bool bInUse = false;
    RECT rect{};  // for a client inside its border: already reduced by the insets
    SkinLayerConfig* pConfig = nullptr;
    std::array<HRGN, kLayerPartCount> parts{};  // border only, owned
    std::array<RECT, kLayerPartCount> boxes{};
    RECT imageRect{};  // client and decal: the first copy of the image
};

// The layer is released first; a layer whose status is 0 stays out of use.
void SkinLayer_Create(CSkinMgr& manager, int id, int left, int top, int right, int bottom, SkinLayer& layer);
void SkinLayer_Release(SkinLayer& layer);
// The two flags go to every image draw: the colours, the coverage as grey.
void SkinLayer_Draw(CSkinMgr& manager, HDC dc, SkinLayer& layer, bool drawColor, bool drawAlpha);
// Creates, draws and releases the layer of id in the rectangle.
void DrawXVFLayers(CSkinMgr& manager, HDC dc, int id, const RECT& rect, bool drawColor, bool drawAlpha);
// False for a layer out of use and for clients; a border's smallest size that
// holds its corners; a decal's image size with the caller's result.
bool GetLayerMinSize(CSkinMgr& manager, int id, SIZE& size, bool decalResult);
