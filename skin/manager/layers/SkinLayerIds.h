#pragma once
// The 30 background layers of a skin: ids 0..29 name plane, area and kind.

#include "platform/mfc/Afx.h"

constexpr int kSkinLayerCount = 30;
constexpr int kLayerPartCount = 8;

enum LayerKind : BYTE { LayerKind_Border = 0, LayerKind_Client = 1, LayerKind_Decal = 2, LayerKind_Unset = 255 };
enum LayerAlign : BYTE {
    LayerAlign_Left = 0,
    LayerAlign_Center = 1,
    LayerAlign_Right = 2,
    LayerAlign_Top = 3,
    LayerAlign_Middle = 4,
    LayerAlign_Bottom = 5,
};
enum LayerGrowmode : BYTE { LayerGrow_None = 0, LayerGrow_Repeat = 1, LayerGrow_Stretch = 2 };
// Border part indices.
enum LayerPart {
    LayerPart_TopLeft,
    LayerPart_TopMiddle,
    LayerPart_TopRight,
    LayerPart_MiddleLeft,
    LayerPart_MiddleRight,
    LayerPart_BottomLeft,
    LayerPart_BottomMiddle,
    LayerPart_BottomRight,
};

// Where a layer's keys and files are found.
struct LayerSource {
    const char* plane;     // "underlay" / "overlay"
    const char* keyPath;   // "playlist", "xvf/oscilloscope", ...
    const char* fileWord;  // "playlist", "xvf_oscilloscope", ...
    const char* kind;      // "border" / "client" / "decal"
};

// The full name ("Underlay.Playlist.Border"); the three words when asked.
// Any other id gives "Unknown" for each word.
CString GetLayerName(int id, CString* plane = nullptr, CString* area = nullptr, CString* kind = nullptr);
bool IsLayerId(int id);
BYTE GetLayerKindOf(int id);
// False outside 0..29.
bool GetLayerSource(int id, LayerSource& source);
// ":Top.Left" ... for the border parts.
const char* GetLayerPartSuffix(int part);
