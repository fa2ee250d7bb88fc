#pragma once
// Which plug-in brought the program down: a small file in the program
// folder that names it. Written before a plug-in's code first runs and
// removed when its start is over, and written by the crash handler when any
// later call into a plug-in crashes, or its code crashes on any thread (a
// fatal signal sent from outside is no crash of the plug-in). Found at the
// next start, it names the plug-in to leave out. Main thread only.

#include "runtime/crash/CrashScopeRecord.h"
#include "runtime/locks/MainThreadAway.h"

#include <string>

// Whether the marker can carry the name (one line, no control characters):
// a plug-in it cannot name could never be left out after a crash.
bool MarkerCanNamePlugin(const std::string& name);
// The plug-in a start that never finished left behind; empty when none.
std::string ReadPluginStartMarker(const std::string& programFolder);
// Names the plug-in in the marker; false when it could not be written.
bool WritePluginStartMarker(const std::string& programFolder, const std::string& name);
// Forgets the plug-in the marker names.
void RemovePluginStartMarker(const std::string& programFolder);

// Notes the plug-in while it lives.
class PluginStartNote {
public:
    PluginStartNote(const std::string& programFolder, const std::string& name);
    ~PluginStartNote();
    PluginStartNote(const PluginStartNote&) = delete;
    PluginStartNote& operator=(const PluginStartNote&) = delete;

private:
    std::string m_folder;
};

// The marker for one plug-in, made while the plug-in loads: a crash in a call
// into it, or in its code on any thread, writes it from the crash handler,
// where nothing may be allocated.
class PluginCrashNote {
public:
    PluginCrashNote() = default;
    PluginCrashNote(const std::string& programFolder, const std::string& name);

    // Names the plug-in in the marker with system calls only; nothing
    // without a program folder.
    void Write() const;
    // Has a crash whose fault is in the loaded library's code (a handle of
    // dlopen) write the marker, on whatever thread; false when it cannot.
    bool RecordCode(void* library) const;
    // What the crash report says the thread was doing.
    const char* Doing() const { return m_doing.c_str(); }

private:
    std::string m_path;
    std::string m_line;
    std::string m_doing;
};

// Around every call into a plug-in's code: a crash inside it names the
// plug-in in the report and in the marker, and the main thread is away from
// its files meanwhile.
class PluginCall : public CrashScopeRecord {
public:
    explicit PluginCall(const PluginCrashNote& note, const char* file = __builtin_FILE(), int line = __builtin_LINE());
    void AtCrash() const override { m_note.Write(); }

private:
    const PluginCrashNote& m_note;
    MainThreadAway m_away;
};
