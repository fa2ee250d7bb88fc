#pragma once
// The images of a skin that the loader and the window builds read: each is a
// "Skin" resource of the built-in skin, or the first file of a skin folder
// named by its base name with any extension.

#include "platform/mfc/Afx.h"
#include "platform/mfc/collections/StringArray.h"

#include <vector>

class CBitmap_Skin;

enum SkinImage {
    SkinImage_MainBase,
    SkinImage_MainBaseNoFocus,
    SkinImage_MainButtonDisabled,
    SkinImage_MainButtonT0Normal,
    SkinImage_MainButtonT0Hover,
    SkinImage_MainButtonT0Pressed,
    SkinImage_MainButtonT1Normal,
    SkinImage_MainButtonT1Hover,
    SkinImage_MainButtonT1Pressed,
    SkinImage_MainButtonT2Normal,
    SkinImage_MainButtonT2Hover,
    SkinImage_MainButtonT2Pressed,
    SkinImage_MainMapControls,
    SkinImage_MainMapPanels,
    SkinImage_DialogBase,
    SkinImage_DialogBaseNoFocus,
    SkinImage_DialogMapPanels,
    SkinImage_DialogButtonDisabled,
    SkinImage_DialogButtonNormal,
    SkinImage_DialogButtonHover,
    SkinImage_DialogButtonPressed,
    SkinImage_DialogMapControls,
    SkinImage_SlidebarBaseDisabled,
    SkinImage_SlidebarBase,
    SkinImage_SlidebarMap,
    SkinImage_ScrollbarBase,
    SkinImage_ScrollbarMap,
    SkinImage_CheckboxUnchecked,
    SkinImage_CheckboxChecked,
    SkinImage_CheckboxMap,
    SkinImage_ButtonBase,
    SkinImage_ButtonMapState,
    SkinImage_ButtonMapPart,
    SkinImage_ButtonMapText,
    SkinImage_Count
};

struct SkinImageFile {
    UINT resource;
    const char* resourceName;  // the display name of the built-in image
    const char* baseName;      // the file's name in a skin folder, without extension
};

const SkinImageFile& GetSkinImageFile(SkinImage image);

// Where the images of the skin being loaded come from.
struct SkinImageSource {
    bool builtIn = true;
    CString folder;  // the skin folder, without a trailing "/"
};

// Loads the image; a failure adds "General - Failed to load File: [...]" to
// the errors and returns false.
bool LoadSkinImage(CBitmap_Skin& image, SkinImage which, const SkinImageSource& source, CStringArray& errors);

// The built-in skin's resources that the loading of the shared elements reads
// (the dialog frame and its close button, slide bar, scroll bar, check box
// and push button), in the order it reads them.
std::vector<UINT> BuiltInElementResources();
// The built-in skin's resources that the main window's build reads, in the
// order it reads them: its images, then those of its bars.
std::vector<UINT> BuiltInMainWindowResources();
// The bars' part of them (defined beside the bar loader).
std::vector<UINT> BuiltInBarResources();

// A built-in image and the base name of its file in a skin folder.
struct BuiltInSkinFile {
    UINT resource;
    CString baseName;
};
// Every image the built-in skin carries, under the names a skin folder gives
// them: the skin's own images, its bars' and its layers'.
std::vector<BuiltInSkinFile> BuiltInSkinImageFiles();
// The bars' and the layers' part of them (defined beside their loaders).
std::vector<BuiltInSkinFile> BuiltInBarImageFiles();
std::vector<BuiltInSkinFile> BuiltInLayerImageFiles();
