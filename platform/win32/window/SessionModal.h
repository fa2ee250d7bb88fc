#pragma once
// The end of the session ends every modal loop on the main thread, of every
// kind (the program's own boxes and dialogs, the desktop's message boxes,
// menus and file dialogs), and none that starts after it waits for the user:
// nobody is left to answer, and the session must not wait. A close of the
// main window (a "-exit" from a second start) ends the program in the same
// way until the main window's loop returns: a handler whose box the close
// ended and that asks again gets its answer at once.

namespace quorix::win {

// Main thread only; there is no way back.
void EndModalLoopsForSession();
// The main window closed, or an end came while the program starts. Main
// thread only; until the main window's loop has returned, or is to begin
// (BeginModalLoops).
void EndModalLoopsForClose();
// The main window's loop has returned (the loops of the shut-down wait for
// the user), or is to begin and carry out the end that came while the
// program started; unless the session ended.
void BeginModalLoops();
// Whether a modal loop is to end as if cancelled, and a new one not to wait.
bool ModalLoopsEnded();

}  // namespace quorix::win
