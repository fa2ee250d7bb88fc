/*
 * Quorix visual-effect plug-ins for Linux: the interface a plug-in offers.
 *
 * A plug-in is a shared object named "xvf_<something>.so" in the "plugins"
 * folder of the player's program folder. The player loads such files at
 * start-up in sorted name order, and only when the folder and the file
 * belong to the user running the player (or to root) and are writable by
 * nobody else. It calls the functions below, all with C linkage, looked up by
 * these exact names:
 *
 *   XVF_GetInterfaceVersion   first; must return QUORIX_XVF_INTERFACE_VERSION
 *   XVF_InitPlugin            then, with the host's version (112) and a
 *                             first size of 10 x 10; zero refuses the load
 *   XVF_GetInfo               then; the player copies the block at once
 *   XVF_SizeChanged, XVF_SongChanged, XVF_UpdateVis
 *                             any number of times while the plug-in is the
 *                             current effect
 *   XVF_DisplayConfig, XVF_DisplayAbout
 *                             optional; at any time, when the info block
 *                             says the plug-in has them
 *   XVF_ExitPlugin            last, also after a refused XVF_InitPlugin
 *
 * Every call comes on the player's main thread, never two at once. A
 * plug-in draws into the surface it is handed and returns; it must not keep
 * the surface's pointer after XVF_UpdateVis returns. There is no parent
 * window for the configuration and about calls: a plug-in that shows
 * something opens its own top-level window.
 */
#ifndef QUORIX_XVF_PLUGIN_H
#define QUORIX_XVF_PLUGIN_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define QUORIX_XVF_INTERFACE_VERSION 1
#define QUORIX_XVF_HOST_VERSION 112

/* What a plug-in tells about itself: 136 bytes. The texts should end in a
 * zero byte; the player cuts them at 63 characters either way. */
typedef struct XVF_Info {
    char name[64];
    uint32_t version; /* low 16 bits major, high 16 bits minor */
    char author[64];
    uint8_t hasConfig; /* non-zero: XVF_DisplayConfig exists */
    uint8_t hasAbout;  /* non-zero: XVF_DisplayAbout exists */
    uint8_t reserved[2];
} XVF_Info;

/* The picture of one frame: width x height pixels of 32 bits, 0x00RRGGBB,
 * rows top to bottom, each row strideBytes after the one before. The
 * player shows every pixel as the plug-in leaves it; the surface holds the
 * previous frame's picture on entry. */
typedef struct XVF_Surface {
    uint32_t* pixels;
    int32_t width;
    int32_t height;
    int32_t strideBytes;
} XVF_Surface;

int32_t XVF_GetInterfaceVersion(void);
int32_t XVF_InitPlugin(int32_t hostVersion, int32_t width, int32_t height);
void XVF_ExitPlugin(void);
/* Fills *info (or returns a block of its own); null refuses the load. */
XVF_Info* XVF_GetInfo(XVF_Info* info);
/* values: count spectrum magnitudes from the lowest frequency up, each
 * 0.0 to about 1.0. */
void XVF_UpdateVis(const XVF_Surface* surface, const float* values, int32_t count);
void XVF_SizeChanged(int32_t width, int32_t height, int32_t fullScreen);
/* text: the current song as zero-terminated text in a buffer of bufferSize
 * bytes, or null with 0 when there is none. */
void XVF_SongChanged(const char* text, int32_t bufferSize);
void XVF_DisplayConfig(void);
void XVF_DisplayAbout(void);

#ifdef __cplusplus
}
#endif

#endif
