/*
 * Fills one library image from a file, a program resource, another image or a crop, and records
 * beside it where the picture came from. The loaders and copiers release the old picture first,
 * and only a success sets m_created along with the cached size, type and depth. The source kind
 * and text serve reports through GetSourceDescription, and are also enough to open a file or
 * resource again for its further frames.
 */
#include "skin/controls/images/Bitmap_Skin.h"

#include "platform/mfc/files/FileFind.h"
#include "platform/win32/gdi/GdiResource.h"
#include "platform/win32/gdi/Region.h"
#include "runtime/files/PathUtils.h"
#include "skin/controls/SkinControlsServices.h"
#include "skin/controls/images/ImageChange.h"
#include "skin/controls/images/SkinResourceImages.h"
#include "skin/controls/images/SkinResourcesAhead.h"

namespace {

// Ignores case. An unknown result makes LoadFile fail without trying to open the file.
int TypeOfExtension(const CString& extension)
{
    if (extension.CompareNoCase("bmp") == 0)
        return CXIMAGE_FORMAT_BMP;
    if (extension.CompareNoCase("gif") == 0)
        return CXIMAGE_FORMAT_GIF;
    if (extension.CompareNoCase("png") == 0)
        return CXIMAGE_FORMAT_PNG;
    return CXIMAGE_FORMAT_UNKNOWN;
}

CString ExtensionOf(const CString& path)
{
    const int slash = path.ReverseFind('/');
    const int dot = path.ReverseFind('.');
    // The dot must come after the last slash, so "skins.v2/button" has no extension. With neither
    // present both are -1 and the result is empty too.
    return dot > slash ? path.Mid(dot + 1) : CString();
}

// The image type a path names; a "*" extension is resolved to the first BMP, GIF or
// PNG file matching it. The found file's own spelling of the extension is put into
// the path, so that the path names that file on a case-sensitive file system.
int ImageTypeOfPath(CString& path)
{
    if (ExtensionOf(path) != "*")
        return TypeOfExtension(ExtensionOf(path));
    CFileFind find;
    for (BOOL more = find.FindFile(path); more;) {
        // FindNextFile returns zero when the file it has just made current is the last one, so the
        // body still has to examine that file before the loop ends.
        more = find.FindNextFile();
        if (find.IsDirectory() || find.IsDots())
            continue;
        const CString extension = ExtensionOf(find.GetFileName());
        const int type = TypeOfExtension(extension);
        if (type != CXIMAGE_FORMAT_UNKNOWN) {
            // Cuts off the "*" and appends the spelling found: "skins/bar.*" with a file "bar.PNG"
            // becomes "skins/bar.PNG".
            path = path.Left(path.GetLength() - 1) + extension;
            return type;
        }
    }
    return CXIMAGE_FORMAT_UNKNOWN;
}

// Without a slash ReverseFind gives -1, so Mid starts at 0 and the whole path is returned.
CString FileNameOf(const CString& path) { return path.Mid(path.ReverseFind('/') + 1); }

}  // namespace

CBitmap_Skin::CBitmap_Skin() : CBitmap_Base(kSkin) {}

CBitmap_Skin::~CBitmap_Skin() { m_image.Destroy(); }

// Must run after a picture is loaded: GetWidth, GetHeight and the bounds checks use these copies
// and do not ask the image.
void CBitmap_Skin::TakeImageFacts()
{
    m_width = static_cast<int>(m_image.GetWidth());
    m_height = static_cast<int>(m_image.GetHeight());
    m_type = static_cast<int>(m_image.GetType());
    m_bpp = m_image.GetBpp();
}

bool CBitmap_Skin::LoadFile(const CString& path, CStringArray* messages, const CString& name, long frame)
{
    Release();
    CString resolved = path;
    const int type = ImageTypeOfPath(resolved);
    if (type != CXIMAGE_FORMAT_UNKNOWN) {
        // The frame has to be chosen before Load, which decodes just that one.
        m_image.SetFrame(frame);
        m_created = m_image.Load(resolved, static_cast<DWORD>(type));
    }
    if (!m_created) {
        // Clears whatever a failed load may have left, so the object is plainly empty before the
        // failure is reported.
        Release();
        if (messages) {
            CString text;
            text.Format("General - Failed to load File: [%s]", FileNameOf(resolved).GetString());
            GetSkinControlsServices().AddSkinLoadMessage(*messages, text);
        }
        return false;
    }
    TakeImageFacts();
    // The resolved path is stored, not the "*" pattern, so a later load of another frame opens
    // this same file.
    m_sourceText = resolved;
    m_sourceKind = kFile;
    m_name = name.IsEmpty() ? FileNameOf(resolved) : name;
    return true;
}

// Tries the kept images first, then those prepared ahead, and decodes the resource last. There is
// no return value; after a failure IsValid is false.
void CBitmap_Skin::LoadResource(UINT id, const CString& name, long frame)
{
    Release();
    if (const CxImage* kept = SkinResourceImages::Find(id, frame)) {
        m_image = *kept;
    } else {
        if (!SkinResourcesAhead::Take(id, frame, m_image)) {
            m_image.SetFrame(frame);
            const HRSRC resource = FindResourceA(nullptr, MAKEINTRESOURCEA(id), "Skin");
            if (!resource || !m_image.LoadResource(resource, CXIMAGE_FORMAT_UNKNOWN, nullptr)) {
                m_image.Destroy();
                return;
            }
        }
        // Reached by both slower ways, so the next request for this id and frame finds a kept
        // image.
        SkinResourceImages::Keep(id, frame, m_image);
    }
    m_created = 1;
    TakeImageFacts();
    // The id is stored as decimal text, which the animation loader turns back into a number.
    m_sourceText.Format("%u", id);
    m_sourceKind = kResource;
    m_name = name;
}

// The image must not be this object's own, since Release destroys that before the copy is made.
void CBitmap_Skin::CreateFromCxImage(const CxImage& image, const CString& name)
{
    Release();
    m_image.Copy(image, true, true, true);
    if (!m_image.IsValid()) {
        m_image.Destroy();
        return;
    }
    m_created = 1;
    TakeImageFacts();
    m_sourceText = "Bitmap from CxImage";
    m_sourceKind = kVirtual;
    m_name = name;
}

void CBitmap_Skin::CopyFrom(const CBitmap_Skin& other)
{
    // Copying onto itself has to stop here, or Release would destroy the picture to be copied.
    if (&other == this)
        return;
    Release();
    if (!other.IsValid())
        return;
    m_image.Copy(other.m_image, true, true, true);
    m_created = other.m_created;
    m_width = other.m_width;
    m_height = other.m_height;
    m_type = other.m_type;
    m_bpp = other.m_bpp;
    m_sourceText = other.m_sourceText;
    m_sourceKind = other.m_sourceKind;
    m_name = other.m_name;
    // The tag grows with each generation: a copy of a copy of "Source" reads "(Copy of) (Copy of)
    // Source".
    m_originTag = "(Copy of) " + other.m_originTag;
}

// Leaves m_originTag alone, so a tag set before LoadFile or LoadResource survives the loading.
void CBitmap_Skin::Release()
{
    m_image.Destroy();
    m_created = 0;
    m_width = m_height = 0;
    m_type = CXIMAGE_FORMAT_UNKNOWN;
    m_bpp = 24;
    m_sourceText.Empty();
    m_sourceKind = kUnknown;
    m_name = "[Unknown]";
}

bool CBitmap_Skin::IsSameSize(const CBitmap_Skin& other) const
{
    return IsValid() && other.IsValid() && m_width == other.m_width && m_height == other.m_height;
}

CString CBitmap_Skin::GetSourceDescription() const
{
    switch (m_sourceKind) {
    case kUnknown: return "Unknown";
    case kFile: return FileNameOf(m_sourceText);
    case kResource: return "ID:" + m_sourceText;
    case kVirtual: return "Virtual: " + m_sourceText;
    default: return m_sourceText;
    }
}

bool CBitmap_Skin::GetPixelColor(int x, int y, RGBQUAD& color) const
{
    if (!IsValid() || x < 0 || y < 0 || x >= m_width || y >= m_height)
        return false;
    // Library rows run from the bottom up: in a picture 10 high, y = 0 is row 9.
    color = m_image.GetPixelColor(x, m_height - 1 - y, true);
    return true;
}

// Walks the bounding box row by row, right and bottom edges excluded. GetPixelColor rejects points
// outside the image, and repeated colours are added again.
bool CBitmap_Skin::CollectColorsOutsideRegion(HRGN region, CDWordArray& colors) const
{
    RECT box{};
    GetRgnBox(region, &box);
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x) {
            RGBQUAD color{};
            if (!PtInRegion(region, x, y) && GetPixelColor(x, y, color))
                colors.Add(CxImage::RGBQUADtoRGB(color));
        }
    return colors.GetSize() > 0;
}

bool CBitmap_Skin::Crop(int x, int y, int width, int height, CBitmap_Skin* destination)
{
    // A part reaching over the edge is refused, not clipped: in a width of 100, x = 90 allows a
    // width of 10 but not 11. The destination cannot be this image, because it is released before
    // the pixels are read.
    if (!IsValid() || x < 0 || y < 0 || !destination || destination == this || x + width > m_width ||
        y + height > m_height)
        return false;
    destination->Release();
    if (!m_image.Crop(x, y, x + width, y + height, &destination->m_image)) {
        destination->Release();
        return false;
    }
    destination->m_created = 1;
    destination->m_width = width;
    destination->m_height = height;
    destination->m_type = m_type;
    destination->m_bpp = m_bpp;
    destination->m_sourceKind = kVirtual;
    destination->m_name = m_name;
    // The crop counts as virtual, so the original kind is folded into the text: a crop of resource
    // 12 stores "ID:12" and is described as "Virtual: ID:12".
    switch (m_sourceKind) {
    case kFile: destination->m_sourceText = FileNameOf(m_sourceText); break;
    case kResource: destination->m_sourceText = "ID:" + m_sourceText; break;
    default: destination->m_sourceText = m_sourceText; break;
    }
    return true;
}

// Alters the pixels only. The cached size, type and depth are not read again, so a change must
// keep them.
void CBitmap_Skin::Apply(const CImageChange& change)
{
    change.ApplyTo(m_image);
}

// Right and bottom are exclusive: edges 10 and 30 give a width of 20.
bool CBitmap_Skin::CropRect(int left, int top, int right, int bottom, CBitmap_Skin* destination)
{
    if (destination == this)
        return false;
    return Crop(left, top, right - left, bottom - top, destination);
}
