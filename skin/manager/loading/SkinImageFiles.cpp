/*
 * Maps the skin image numbers to built-in resources and to file base names, and loads an image
 * from either place. One table, indexed by SkinImage, serves both the loading and the lists of
 * built-in resources. Those lists are made from enum ranges, so the order of the enum decides what
 * they hold. The bars' and layers' shares come from functions defined beside their own loaders.
 */
#include "skin/manager/loading/SkinImageFiles.h"

#include "skin/controls/images/Bitmap_Skin.h"
#include "skin/manager/loading/SkinLoadMessage.h"

namespace {

// The rows must follow the order of SkinImage, not that of the resource numbers, which jump (821,
// 823, 824, 825, 822). A missing row would still compile and leave a zero resource and null names
// at the end.
constexpr SkinImageFile kFiles[SkinImage_Count] = {
    {700, "IDG_MAIN_BASE", "main_base"},
    {701, "IDG_MAIN_BASE_NOFOCUS", "main_base_nofocus"},
    {702, "IDG_MAIN_BTN_DISABLED", "main_button_disabled"},
    {703, "IDG_MAIN_BTN_T0_NORMAL", "main_button_toggle0_normal"},
    {704, "IDG_MAIN_BTN_T0_HOVER", "main_button_toggle0_hover"},
    {705, "IDG_MAIN_BTN_T0_PRESSED", "main_button_toggle0_pressed"},
    {706, "IDG_MAIN_BTN_T1_NORMAL", "main_button_toggle1_normal"},
    {707, "IDG_MAIN_BTN_T1_HOVER", "main_button_toggle1_hover"},
    {708, "IDG_MAIN_BTN_T1_PRESSED", "main_button_toggle1_pressed"},
    {709, "IDG_MAIN_BTN_T2_NORMAL", "main_button_toggle2_normal"},
    {710, "IDG_MAIN_BTN_T2_HOVER", "main_button_toggle2_hover"},
    {711, "IDG_MAIN_BTN_T2_PRESSED", "main_button_toggle2_pressed"},
    {712, "IDG_MAIN_MAP_CONTROLS", "main_map_controls"},
    {713, "IDG_MAIN_MAP_PANELS", "main_map_panels"},
    {805, "IDG_DLG_BASE", "dialog_base"},
    {806, "IDG_DLG_BASE_NOFOCUS", "dialog_base_nofocus"},
    {807, "IDG_DLG_MAP_PANELS", "dialog_map_panels"},
    {821, "IDG_DLG_BTN_DISABLED", "dialog_button_disabled"},
    {823, "IDG_DLG_BTN_NORMAL", "dialog_button_normal"},
    {824, "IDG_DLG_BTN_NOVER", "dialog_button_hover"},
    {825, "IDG_DLG_BTN_PRESSED", "dialog_button_pressed"},
    {822, "IDG_DLG_MAP_CONTROLS", "dialog_map_controls"},
    {813, "IDG_SLIDEBAR_BASE_DISABLED", "slidebar_base_disabled"},
    {810, "IDG_SLIDEBAR_BASE", "slidebar_base"},
    {811, "IDG_SLIDEBAR_MAP", "slidebar_map"},
    {808, "IDG_SCROLLBAR_BASE", "scrollbar_base"},
    {809, "IDG_SCROLLBAR_MAP", "scrollbar_map"},
    {814, "IDG_CHECKBOX_BASE_UNCHECKED", "checkbox_base_unchecked"},
    {815, "IDG_CHECKBOX_BASE_CHECKED", "checkbox_base_checked"},
    {816, "IDG_CHECKBOX_MAP", "checkbox_map"},
    {817, "IDG_BUTTON_BASE", "button_base"},
    {818, "IDG_BUTTON_MAP_STATE", "button_map_state"},
    {819, "IDG_BUTTON_MAP_PART", "button_map_part"},
    {820, "IDG_BUTTON_MAP_TEXT", "button_map_text"},
};

}  // namespace

// The index is not checked, so SkinImage_Count must not be passed. The reference points into a
// static table and stays valid.
const SkinImageFile& GetSkinImageFile(SkinImage image)
{
    return kFiles[image];
}

std::vector<UINT> BuiltInElementResources()
{
    std::vector<UINT> resources;
    // The range includes both ends and gives 20 resources; an image added to the enum between them
    // joins the list by itself.
    for (int image = SkinImage_DialogBase; image <= SkinImage_ButtonMapText; ++image)
        resources.push_back(kFiles[image].resource);
    return resources;
}

std::vector<UINT> BuiltInMainWindowResources()
{
    std::vector<UINT> resources;
    // The maps go first, panels before controls, which is the reverse of their enum order and so
    // cannot be part of the range below. With 12 window images and 6 for the bars the list has 20
    // entries.
    for (const SkinImage image : {SkinImage_MainMapPanels, SkinImage_MainMapControls})
        resources.push_back(kFiles[image].resource);
    for (int image = SkinImage_MainBase; image <= SkinImage_MainButtonT2Pressed; ++image)
        resources.push_back(kFiles[image].resource);
    for (const UINT bar : BuiltInBarResources())
        resources.push_back(bar);
    return resources;
}

std::vector<BuiltInSkinFile> BuiltInSkinImageFiles()
{
    std::vector<BuiltInSkinFile> files;
    for (const SkinImageFile& file : kFiles)
        files.push_back({file.resource, file.baseName});
    // The bars' files are added before the layers', after the 34 images of the table.
    for (auto part : {BuiltInBarImageFiles(), BuiltInLayerImageFiles()})
        files.insert(files.end(), part.begin(), part.end());
    return files;
}

bool LoadSkinImage(CBitmap_Skin& image, SkinImage which, const SkinImageSource& source, CStringArray& errors)
{
    const SkinImageFile& file = kFiles[which];
    // The wildcard accepts any extension. The error list is passed along, so the folder case adds
    // no message here.
    if (!source.builtIn)
        return image.LoadFile(source.folder + "/" + file.baseName + ".*", &errors, file.baseName, 0);
    image.LoadResource(file.resource, file.resourceName, 0);
    // Success is judged by the state of the image after loading, and the message names the
    // resource because there is no file.
    if (image.IsValid())
        return true;
    AddSkinLoadMessage(errors, nullptr, "General - Failed to load File: [%s]", file.resourceName);
    return false;
}
