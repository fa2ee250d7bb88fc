#pragma once
// The end of the session ends every modal loop on the main thread, of every
// kind (the program's own boxes and dialogs, the desktop's message boxes,
// menus and file dialogs), and none that starts after it waits for the user:
// nobody is left to answer, and the session must not wait.

namespace quorix::win {

// Main thread only; there is no way back.
void EndModalLoopsForSession();
bool ModalLoopsEndedForSession();

}  // namespace quorix::win
