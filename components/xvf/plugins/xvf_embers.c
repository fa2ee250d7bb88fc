/*
 * "Embers", the player's own sample visual-effect plug-in: the spectrum rises
 * as glowing columns that cool down and fade frame by frame. A thin frame
 * marks the size the player announced, and a stripe along the top takes a
 * colour of its own for every song (black without one).
 */
#include <quorix/xvf_plugin.h>

#include <math.h>
#include <string.h>

static int32_t g_width = 10;
static int32_t g_height = 10;
static uint32_t g_songColor = 0;

enum { kStripeHeight = 4, kColumnWidth = 3 };

/* FNV-1a of the song's text, brightened so that the stripe always shows. */
static uint32_t SongColor(const char* text, int32_t size)
{
    uint32_t hash = 2166136261u;
    if (!text || size <= 0)
        return 0;
    for (int32_t i = 0; i < size && text[i]; ++i) {
        hash ^= (uint8_t)text[i];
        hash *= 16777619u;
    }
    return (hash & 0x00FFFFFFu) | 0x00404040u;
}

/* Red to yellow to white as the heat rises from 0 to 1. */
static uint32_t Glow(float heat)
{
    const float r = heat * 3.0f, g = heat * 3.0f - 1.0f, b = heat * 3.0f - 2.0f;
    const uint32_t R = (uint32_t)(255.0f * (r < 0 ? 0 : r > 1 ? 1 : r));
    const uint32_t G = (uint32_t)(255.0f * (g < 0 ? 0 : g > 1 ? 1 : g));
    const uint32_t B = (uint32_t)(255.0f * (b < 0 ? 0 : b > 1 ? 1 : b));
    return R << 16 | G << 8 | B;
}

static uint32_t Cool(uint32_t pixel)
{
    const uint32_t r = (pixel >> 16 & 0xFF) * 7 / 8, g = (pixel >> 8 & 0xFF) * 6 / 8, b = (pixel & 0xFF) * 5 / 8;
    return r << 16 | g << 8 | b;
}

int32_t XVF_GetInterfaceVersion(void) { return QUORIX_XVF_INTERFACE_VERSION; }

int32_t XVF_InitPlugin(int32_t hostVersion, int32_t width, int32_t height)
{
    g_width = width;
    g_height = height;
    g_songColor = 0;
    return hostVersion >= QUORIX_XVF_HOST_VERSION;
}

void XVF_ExitPlugin(void) {}

XVF_Info* XVF_GetInfo(XVF_Info* info)
{
    memset(info, 0, sizeof *info);
    strcpy(info->name, "Embers");
    info->version = 1u | 0u << 16;
    strcpy(info->author, "Quorix");
    return info;
}

void XVF_SizeChanged(int32_t width, int32_t height, int32_t fullScreen)
{
    (void)fullScreen;
    g_width = width;
    g_height = height;
}

void XVF_SongChanged(const char* text, int32_t bufferSize) { g_songColor = SongColor(text, bufferSize); }

void XVF_UpdateVis(const XVF_Surface* surface, const float* values, int32_t count)
{
    const int32_t width = surface->width, height = surface->height;
    const int32_t stride = surface->strideBytes / 4;
    uint32_t* pixels = surface->pixels;
    if (width <= 0 || height <= kStripeHeight + 3 || count <= 0)
        return;
    /* Embers rise: every row takes the cooled row below it. */
    for (int32_t y = kStripeHeight; y < height - 2; ++y)
        for (int32_t x = 0; x < width; ++x)
            pixels[y * stride + x] = Cool(pixels[(y + 1) * stride + x]);
    for (int32_t x = 0; x < width; ++x) {
        const int32_t column = x / kColumnWidth * kColumnWidth;
        const int32_t index = (int32_t)((double)column / width * (double)column / width * count);
        const float value = sqrtf(values[index < count ? index : count - 1]) * 2.0f;
        pixels[(height - 2) * stride + x] = Glow(value > 1.0f ? 1.0f : value);
    }
    for (int32_t y = 0; y < kStripeHeight; ++y)
        for (int32_t x = 0; x < width; ++x)
            pixels[y * stride + x] = g_songColor;
    /* The announced size, as a frame: off the picture when it is out of date. */
    for (int32_t x = 0; x < g_width && x < width; ++x) {
        if (g_height - 1 < height)
            pixels[(g_height - 1) * stride + x] = 0xFFFFFF;
    }
    for (int32_t y = kStripeHeight; y < g_height && y < height; ++y) {
        pixels[y * stride] = 0xFFFFFF;
        if (g_width - 1 < width)
            pixels[y * stride + g_width - 1] = 0xFFFFFF;
    }
}
