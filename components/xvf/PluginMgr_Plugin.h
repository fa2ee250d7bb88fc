#pragma once
// One loaded visual-effect plug-in: its library, copied information, entry
// points and what it was last told. Private to the plug-in manager.

#include "components/xvf/PluginMgr.h"
#include "components/xvf/PluginStartMarker.h"

#include <dlfcn.h>

struct PluginMgr::Plugin {
    // The library, loaded through the descriptor of its checked file, and
    // closed when the record goes. Its code stays mapped even so: a thread
    // of its own may still run it after its exit. The loader knows the library by the
    // descriptor's name, so the descriptor stays open for as long as the
    // library stays loaded: that name is never given to another file
    // meanwhile, even for a library that cannot be unloaded.
    struct Library {
        Descriptor file;
        void* handle = nullptr;
        ~Library() { Close(); }
        void Close()
        {
            if (!handle)
                return;
            dlclose(handle);
            handle = nullptr;
            if (void* still = dlopen(file.ProcPath().c_str(), RTLD_LAZY | RTLD_NOLOAD)) {
                dlclose(still);
                file.Release();
            }
        }
    };

    using InitFn = int32_t (*)(int32_t, int32_t, int32_t);
    using ExitFn = void (*)();
    using InfoFn = XVF_Info* (*)(XVF_Info*);
    using UpdateFn = void (*)(const XVF_Surface*, const float*, int32_t);
    using SizeFn = void (*)(int32_t, int32_t, int32_t);
    using SongFn = void (*)(const char*, int32_t);
    using DisplayFn = void (*)();

    std::string fileName;
    // Every call into the plug-in's code runs inside a PluginCall over it.
    PluginCrashNote crashNote;
    Library library;
    XVF_Info info{};
    InitFn init = nullptr;
    ExitFn exit = nullptr;
    InfoFn getInfo = nullptr;
    UpdateFn updateVis = nullptr;
    SizeFn sizeChanged = nullptr;
    SongFn songChanged = nullptr;
    DisplayFn displayConfig = nullptr;
    DisplayFn displayAbout = nullptr;
    int width = 10;
    int height = 10;
    bool fullScreen = false;
    SongText song;
};
