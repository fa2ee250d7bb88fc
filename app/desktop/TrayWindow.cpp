/*
 * Hands out the installed window by reference, or a default-behaving fallback while none is set.
 */
#include "app/desktop/TrayWindow.h"

namespace {

TrayWindow g_none;
TrayWindow* g_installed = nullptr;

}  // namespace

TrayWindow& GetTrayWindow() { return g_installed ? *g_installed : g_none; }

void SetTrayWindow(TrayWindow* window) { g_installed = window; }
