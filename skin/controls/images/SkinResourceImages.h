#pragma once
// The decoded pictures of the program's "Skin" resources, kept while an
// object of this class lives: a skin image loaded again from the same
// resource copies the kept picture instead of decoding its PNG once more.
// One object at a time, on the thread that loads skins.

#include "platform/imagelib/xImage.h"
#include "platform/mfc/Afx.h"

#include <map>
#include <utility>

class SkinResourceImages {
public:
    SkinResourceImages();
    ~SkinResourceImages();
    SkinResourceImages(const SkinResourceImages&) = delete;
    SkinResourceImages& operator=(const SkinResourceImages&) = delete;

    // The kept picture of the resource's frame; null when none is kept or no
    // object lives.
    static const CxImage* Find(UINT id, long frame);
    // Keeps a copy of the picture while an object lives.
    static void Keep(UINT id, long frame, const CxImage& image);

private:
    std::map<std::pair<UINT, long>, CxImage> m_images;
};
