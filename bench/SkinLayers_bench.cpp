// Speed goals of the skin layers: loading all 30 layers of a skin, and painting
// the buffered layers of a dialog.
#include "config/ConfigTree.h"
#include "platform/imagelib/xImage.h"
#include "platform/win32/Gdi.h"
#include "runtime/drawing/OptionalEntryPoints.h"
#include "skin/manager/layers/LayerList.h"
#include "skin/manager/SkinMgr.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// The border image is 64 x 64 with 8-pixel corners, so each edge between two corners is 48 pixels
// long.
constexpr int kBorder = 64;
constexpr int kCorner = 8;

// Asks the callback for each pixel, counting y from the top, and writes the result as a PNG. Alpha
// runs from 128 to 255, so no pixel is fully clear and blending has work to do.
void Save(const fs::path& path, int width, int height, uint32_t (*pixel)(int, int), bool alpha)
{
    CxImage image;
    image.Create(static_cast<DWORD>(width), static_cast<DWORD>(height), 24);
    if (alpha)
        image.AlphaCreate();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t c = pixel(x, y);
            // CxImage counts rows from the bottom, hence the flip. The colour is 0xRRGGBB while
            // RGBQUAD starts with blue: 0xFFFF00 gives blue 0, green 255, red 255.
            image.SetPixelColor(x, height - 1 - y, RGBQUAD{BYTE(c), BYTE(c >> 8), BYTE(c >> 16), 0});
            if (alpha)
                *image.AlphaGetPointer(x, height - 1 - y) = static_cast<BYTE>(128 + (x + y) % 128);
        }
    }
    image.Save(path.string().c_str(), CXIMAGE_FORMAT_PNG);
}

// A gradient: red grows with x, green with y. Coordinates must stay at 85 or below (85 * 3 = 255),
// or green would spill into red; the largest image here ends at 63.
uint32_t Picture(int x, int y)
{
    return static_cast<uint32_t>(x * 3) << 16 | static_cast<uint32_t>(y * 3) << 8 | 0x40;
}

// Corners of 8 pixels, edges between them, the client inside.
uint32_t BorderMap(int x, int y)
{
    const int column = x < kCorner ? 0 : x >= kBorder - kCorner ? 2 : 1;
    const int row = y < kCorner ? 0 : y >= kBorder - kCorner ? 2 : 1;
    // Nine different colours, one for each part, indexed row first. Pixel (60, 3) is in column 2,
    // row 0, and gets 0xD7D7D7.
    constexpr uint32_t kParts[3][3] = {{0xFFFFFF, 0xEBEBEB, 0xD7D7D7},
                                       {0xC3C3C3, 0xFFFF00, 0xAFAFAF},
                                       {0x9B9B9B, 0x878787, 0x737373}};
    return kParts[row][column];
}

// Writes a skin's images to a temporary folder and parses a matching configuration into the
// manager; the destructor deletes the folder. The folder name depends only on the process id, so
// two of these must not live at once in one process.
struct LayerSkin {
    LayerSkin()
    {
        folder = fs::temp_directory_path() / ("quorix_layer_bench_" + std::to_string(getpid()));
        fs::create_directories(folder);
        std::string text = "quorix_skin {\n";
        // Configuration path and file name stem of each area. They differ for the xvf areas, whose
        // path has a slash that Block turns into nesting.
        const char* areas[][2] = {{"playlist", "playlist"},
                                  {"dialog", "dialog"},
                                  {"xvf/spectrum_analyzer", "xvf_specanalyzer"},
                                  {"xvf/oscilloscope", "xvf_oscilloscope"},
                                  {"xvf/vu_meter", "xvf_vumeter"},
                                  {"xvf/voice_print", "xvf_voiceprint"}};
        for (const auto& [key, file] : areas) {
            for (const char* plane : {"underlay", "overlay"}) {
                const std::string prefix = folder.string() + "/" + plane + "_" + file + "_";
                Save(prefix + "border.png", kBorder, kBorder, Picture, true);
                Save(prefix + "border_map.png", kBorder, kBorder, BorderMap, false);
                Save(prefix + "client.png", 32, 32, Picture, true);
                Save(prefix + "decal.png", 48, 24, Picture, true);
                const std::string base = std::string(key) + "/background/" + plane;
                // Every block opens its path from the top, so keys such as playlist recur in the
                // text. The border alone gets no alignment or offset.
                text += Block(base + "/border", "repeat repeat", false) + Block(base + "/client", "repeat repeat", true) +
                        Block(base + "/decal", "none none", true);
            }
        }
        text += "playlist { progress { anchor: [ident:1,1] background; alignment: [ident:2,2] center center; "
                "offset: [int:2,2] 0 0; } }\n}\n";
        manager.GetSkinConfig().Parse(text.c_str(), ConfigParse_Full, true);
    }
    ~LayerSkin() { fs::remove_all(folder); }

    // Nests one block per path part: "dialog/background" becomes "dialog { background { ... } }".
    static std::string Block(const std::string& path, const char* growmode, bool placed)
    {
        std::string inner = "status: [ident:1,1] enabled; growmode: [ident:2,2] " + std::string(growmode) + ";";
        if (placed)
            inner += " alignment: [ident:2,2] center center; offset: [int:2,2] 0 0;";
        std::string open, close;
        size_t start = 0;
        while (start <= path.size()) {
            // After the last slash find returns npos; capping it at the path's size takes the
            // final part, and start then passes the size and ends the loop.
            const size_t slash = std::min(path.find('/', start), path.size());
            open += path.substr(start, slash - start) + " { ";
            close += "} ";
            start = slash + 1;
        }
        return open + inner + close + "\n";
    }

    fs::path folder;
    CSkinMgr manager;
};

void LoadAllLayers(benchmark::State& state)
{
    // Built outside the loop, so writing the images and parsing the text are not timed.
    LayerSkin skin;
    for (auto _ : state) {
        CStringArray errors;
        for (int id = 0; id < kSkinLayerCount; ++id)
            skin.manager.LoadLayer(id, false, skin.folder.string().c_str(), errors);
        skin.manager.LoadPlaylistProgressLayer(errors);
        if (!errors.IsEmpty())
            state.SkipWithError(errors[0].GetString());
    }
}
BENCHMARK(LoadAllLayers)->Unit(benchmark::kMillisecond);

void DrawBufferedDialogLayers(benchmark::State& state)
{
    LoadOptionalEntryPoints();
    LayerSkin skin;
    CStringArray errors;
    // These ids must match the ones given to the list below.
    for (int id = 6; id <= 8; ++id)
        skin.manager.LoadLayer(id, false, skin.folder.string().c_str(), errors);
    LayerList list;
    list.Create(skin.manager, {6, 7, 8}, 0, 0, 400, 300, true);

    BITMAPINFO bmi{};
    const WORD bpp = static_cast<WORD>(state.range(0));
    // With BI_RGB the image size may be 0, and 24 or 32 bits need no colour table.
    bmi.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 400, 300, 1, bpp, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    // The bitmap is not cleared between iterations, so each draw lands on the previous result.
    for (auto _ : state)
        list.Draw(dc);
    state.counters["bitmaps"] = static_cast<double>(list.GetBuffered()->bitmaps.size());
    // The bitmap must leave the DC before it is deleted, as GDI does not delete a selected one.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
}
// Into 24-bit and 32-bit targets.
BENCHMARK(DrawBufferedDialogLayers)->Arg(24)->Arg(32)->Unit(benchmark::kMillisecond);

}  // namespace
