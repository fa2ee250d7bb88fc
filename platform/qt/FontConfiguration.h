#pragma once
// The system's font configuration (its files and caches), read ahead of Qt's
// first font: reading it takes several milliseconds, which a thread of its
// own can spend while the application and the display are being made.

namespace quorix::qt {

// Reads the configuration unless it has been read; safe from any thread, and
// Qt's own first read then finds it done.
void LoadFontConfiguration();

}  // namespace quorix::qt
