/*
 * Keeps one process-wide table of resources by type and name, and turns DIB data into bitmaps.
 * RegisterResource fills the table; FindResourceA returns the address of a table entry as the
 * HRSRC, which LoadResource passes on unchanged and LockResource and SizeofResource read.
 * LoadBitmapA runs that whole chain and gives the bytes to CreateBitmapFromDib. Module handles
 * play no part in the lookup.
 */
#include "platform/win32/gdi/GdiResource.h"

#include "platform/win32/gdi/Bitmap.h"
#include "platform/win32/kernel/Error.h"
#include "platform/win32/Gdi.h"

#include <QString>

#include <cstring>
#include <map>
#include <mutex>
#include <string>

namespace quorix::gdi {
namespace {

struct Resource {
    const void* data;
    DWORD size;
};

// Numbers and texts never collide: numbers are kept as "#<n>".
std::string Key(LPCSTR name)
{
    if (!name)
        return {};
    if (IS_INTRESOURCE(name))
        return "#" + std::to_string(reinterpret_cast<ULONG_PTR>(name));
    return QString::fromUtf8(name).toUpper().toStdString();
}

// The mutex guards the map. A std::map is needed because handles point at its entries, which stay
// in place when others are added.
struct Table {
    std::mutex mutex;
    std::map<std::pair<std::string, std::string>, Resource> resources;
};

Table& Resources()
{
    // Created on first use and never destroyed, so it works for registrations during static
    // initialisation and for lookups during shutdown.
    static Table* table = new Table;
    return *table;
}

// Assembled byte by byte, so the data needs no alignment. The top byte is widened before its shift
// to keep it out of an int's sign bit.
uint32_t Read32(const BYTE* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t Read16(const BYTE* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

}  // namespace

void RegisterResource(LPCSTR type, LPCSTR name, const void* data, DWORD size)
{
    std::lock_guard lock(Resources().mutex);
    // Replacing an entry reuses its place in the map, so an HRSRC found earlier then refers to the
    // new data.
    Resources().resources[{Key(type), Key(name)}] = Resource{data, size};
}

HBITMAP CreateBitmapFromDib(const void* data, size_t size)
{
    const auto* p = static_cast<const BYTE*>(data);
    if (!p || size < 40)
        return nullptr;
    if (p[0] == 'B' && p[1] == 'M') {
        // Checked before the 14-byte file header is skipped, so that a full 40-byte info header
        // still follows.
        if (size < 14 + 40)
            return nullptr;
        p += 14;
        size -= 14;
    }
    // Longer headers are accepted, but only their first 40 bytes are used; the palette is looked
    // for after the full length.
    const uint32_t headerSize = Read32(p);
    if (headerSize < 40 || headerSize > size)
        return nullptr;
    BITMAPINFOHEADER h{};
    h.biSize = sizeof(BITMAPINFOHEADER);
    h.biWidth = static_cast<LONG>(Read32(p + 4));
    h.biHeight = static_cast<LONG>(Read32(p + 8));
    h.biPlanes = Read16(p + 12);
    h.biBitCount = Read16(p + 14);
    h.biCompression = Read32(p + 16);
    h.biClrUsed = Read32(p + 32);
    // Only uncompressed pixels are taken. A negative height means rows stored top-down, and
    // INT32_MIN is refused because it has no positive counterpart.
    if (h.biCompression != BI_RGB || h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == INT32_MIN)
        return nullptr;
    // A colour count of zero, or one too large for the depth, means a full palette: 16 entries at
    // 4 bits, 256 at 8.
    const size_t colors = h.biBitCount <= 8 ? (h.biClrUsed && h.biClrUsed < (1u << h.biBitCount) ? h.biClrUsed
                                                                                                   : 1u << h.biBitCount)
                                            : 0;
    // Rows are padded to 4 bytes: 5 pixels of 24 bits are 120 bits, giving (120 + 31) / 32 * 4 =
    // 16 bytes.
    const size_t stride = ((static_cast<size_t>(h.biWidth) * h.biBitCount + 31) / 32) * 4;
    const size_t rows = static_cast<size_t>(std::abs(static_cast<int64_t>(h.biHeight)));
    const size_t paletteBytes = colors * 4;
    // The first test keeps the subtraction in the second from wrapping below zero.
    if (headerSize + paletteBytes > size || stride * rows > size - headerSize - paletteBytes)
        return nullptr;
    // Room for the largest palette, zero-filled, so entries that the data does not supply stay
    // zero. The header copied in states 40 bytes, so the palette must follow directly whatever the
    // original header's length.
    std::vector<BYTE> info(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
    std::memcpy(info.data(), &h, sizeof(h));
    std::memcpy(info.data() + sizeof(h), p + headerSize, paletteBytes);
    const auto* bmi = reinterpret_cast<const BITMAPINFO*>(info.data());
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap)
        return nullptr;
    // One block copy is enough because a DIB section uses the same row padding and, through the
    // sign of the height, the same row order.
    std::memcpy(bits, p + headerSize + paletteBytes, stride * rows);
    return bitmap;
}

}  // namespace quorix::gdi

using namespace quorix::gdi;

HRSRC FindResourceA(HMODULE, LPCSTR lpName, LPCSTR lpType)
{
    std::lock_guard lock(Resources().mutex);
    const auto it = Resources().resources.find({Key(lpType), Key(lpName)});
    if (it == Resources().resources.end()) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<HRSRC>(&it->second);
}

// The data is already in memory, so the same entry pointer serves as the loaded resource.
HGLOBAL LoadResource(HMODULE, HRSRC hResInfo) { return reinterpret_cast<HGLOBAL>(hResInfo); }

LPVOID LockResource(HGLOBAL hResData)
{
    return hResData ? const_cast<void*>(reinterpret_cast<const Resource*>(hResData)->data) : nullptr;
}

DWORD SizeofResource(HMODULE, HRSRC hResInfo)
{
    return hResInfo ? reinterpret_cast<const Resource*>(hResInfo)->size : 0;
}

// Nothing was allocated by LoadResource. FALSE is the Win32 result for success here.
BOOL FreeResource(HGLOBAL) { return FALSE; }

HBITMAP LoadBitmapA(HINSTANCE hInstance, LPCSTR lpBitmapName)
{
    HRSRC resource = FindResourceA(reinterpret_cast<HMODULE>(hInstance), lpBitmapName, RT_BITMAP);
    if (!resource)
        return nullptr;
    // Each call makes a new bitmap, which the caller owns and must delete. Malformed data gives
    // null, as a missing resource does.
    return CreateBitmapFromDib(LockResource(LoadResource(nullptr, resource)), SizeofResource(nullptr, resource));
}
