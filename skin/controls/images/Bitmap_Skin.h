#pragma once
// A skin image: a picture of a skin (background, button states, bars, strips, colour
// maps) held in the image library together with where it came from, so that skin-load
// reports can name the source of a bad image. Loaded from BMP, GIF and PNG files of a
// skin folder or from the program's "Skin" resources. Concrete forms:
// CBitmap_Skin_Plain and CBitmap_Skin_Map.

#include "platform/imagelib/xImage.h"
#include "platform/mfc/Afx.h"
#include "platform/mfc/collections/DWordArray.h"
#include "platform/mfc/collections/StringArray.h"
#include "skin/controls/images/Bitmap_Base.h"

class CImageChange;

class CBitmap_Skin : public CBitmap_Base {
public:
    enum SourceKind { kUnknown = -1, kFile = 0, kResource = 1, kVirtual = 2 };

    ~CBitmap_Skin() override;

    // A path whose extension is "*" loads the first BMP, GIF or PNG file matching it.
    // Failures are added to the messages when a list is given.
    bool LoadFile(const CString& path, CStringArray* messages, const CString& name, long frame);
    void LoadResource(UINT id, const CString& name, long frame);
    void CreateFromCxImage(const CxImage& image, const CString& name);
    void CopyFrom(const CBitmap_Skin& other);
    void Release();

    bool IsValid() const { return m_created && m_image.IsValid(); }
    bool IsSameSize(const CBitmap_Skin& other) const;
    int GetWidth() const { return IsValid() ? m_width : 0; }
    int GetHeight() const { return IsValid() ? m_height : 0; }
    int GetType() const { return m_type; }
    int GetBpp() const { return m_bpp; }
    const CString& GetSourceText() const { return m_sourceText; }
    int GetSourceKind() const { return m_sourceKind; }
    const CString& GetName() const { return m_name; }
    const CString& GetOriginTag() const { return m_originTag; }
    void SetOriginTag(const CString& tag) { m_originTag = tag; }
    const CxImage& GetImage() const { return m_image; }
    CString GetSourceDescription() const;

    // (x, y) counted from the top; the colour with its alpha.
    bool GetPixelColor(int x, int y, RGBQUAD& color) const;
    // Appends the colour of every pixel of the region's bounding box that lies in the
    // image but not in the region; true when the array is not empty afterwards.
    bool CollectColorsOutsideRegion(HRGN region, CDWordArray& colors) const;

    // Draws the colours, the alpha channel as grey, or both (blended), in the natural
    // size; only the source part, at (x, y), when a source rectangle is given.
    void DrawFrame(HDC dc, int x, int y, const RECT* source, bool drawColor, bool useAlpha);
    void DrawRect(HDC dc, int left, int top, int right, int bottom, bool drawColor, bool useAlpha);
    void DrawStretchedPart(HDC dc, int x, int y, int width, int height, const RECT* source, bool drawColor,
                           bool useAlpha);
    void DrawStretched(HDC dc, int left, int top, int right, int bottom, bool drawColor, bool useAlpha);

    // Turns the picture into the other one of the change, which was made from it or from that one.
    void Apply(const CImageChange& change);

    // The part (x, y, width, height) into the destination, which must be another image.
    bool Crop(int x, int y, int width, int height, CBitmap_Skin* destination);
    bool CropRect(int left, int top, int right, int bottom, CBitmap_Skin* destination);

protected:
    CBitmap_Skin();

    CxImage& MutableImage() { return m_image; }

private:
    void TakeImageFacts();

    CxImage m_image;
    int m_width = 0;
    int m_height = 0;
    int m_type = CXIMAGE_FORMAT_UNKNOWN;
    int m_bpp = 24;
    CString m_sourceText;
    int m_sourceKind = kUnknown;
    CString m_name = "[Unknown]";
    CString m_originTag = "[Unknown]";
};
