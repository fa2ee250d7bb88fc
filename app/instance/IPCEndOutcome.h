#pragma once
// What a player's end wrote, for the later starts that asked for nothing but
// that end ("-exit") and wait for it. The player notes each such sender whose
// line it took; once its shut-down has saved what it saves, and before its
// bell goes, it leaves each of them that still lives a small file in the
// private runtime folder (which a full program folder leaves alone): empty
// when every file of the end was written, else the reasons. The sender takes
// its file once the player has ended; none there means the player ended
// without saying (killed, or ended by its signal watcher), and that end wrote
// nothing it can vouch for.

#include <cstdint>
#include <optional>
#include <string>

namespace IPCEndOutcome {

// The player took the line of nothing but the end from this sender. Any thread.
void NoteWaiter(uint64_t sender);
// The end's saves are done: what failed, empty when every file was written.
// The files of senders that are gone (killed before they took theirs) go.
// Whether a waiting sender heard it: false when none was left its file.
bool Leave(const std::string& failures);
// A sender whose line the shut-down took: it gets what was left at once, or
// is noted until it is left.
void Answer(uint64_t sender);
// The sender's side, while it waits: the player left it failures. A failed
// save stays failed, so the sender need not wait for the player's end (nor
// for the box the user answers).
bool Failed(uint64_t sender);
// The sender's side, once the player ended or Failed: what it left (empty:
// every file written), or nothing when it left none. The file goes.
std::optional<std::string> Take(uint64_t sender);

}  // namespace IPCEndOutcome
