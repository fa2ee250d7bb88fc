#pragma once
// The files the shut-down could not write, and how the end tells of them. An
// end the user asked for on screen (the close button, Exit, Alt+F4) shows
// them in a box that waits for the answer; so does one asked for by "-exit"
// that no waiting start hears of (a sleep timer's, in a line whose start
// ended long ago), with the same words. One that a waiting start hears of,
// a signal or the session's end shows no box that would hold it, and writes
// them to the log and standard error. Either way the starts whose "-exit"
// the player took learn them (IPCEndOutcome), and the process ends with a
// failure status.

#include "platform/mfc/Afx.h"

#include <vector>

// Who asked for the end.
enum class EndAskedBy { User, Exit, Session };

class EndSaveFailures {
public:
    // The text of a failed save; an empty one (saved) is left out.
    void Add(const CString& failure);
    bool Any() const { return !m_failures.empty(); }
    // Tells them as the end's kind asks, and leaves the outcome for the
    // starts that wait for this end, also when every file was written.
    void Tell(EndAskedBy asker) const;

private:
    std::vector<CString> m_failures;
};
