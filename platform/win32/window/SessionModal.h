#pragma once
// The end of the session ends every modal loop on the main thread, of every
// kind (the program's own boxes and dialogs, the desktop's message boxes,
// menus and file dialogs), and none that starts after it waits for the user:
// nobody is left to answer, and the session must not wait. A close of the
// main window ends the loops open at that moment in the same way.

#include <cstdint>

namespace quorix::win {

// Main thread only; there is no way back.
void EndModalLoopsForSession();
bool ModalLoopsEndedForSession();
// Ends the loops running now, of every kind; a later one waits for the user
// as ever. Main thread only.
void EndOpenModalLoops();

// Held by each modal loop for as long as it runs.
class ModalLoopTicket {
public:
    ModalLoopTicket();
    // Whether the loop is to end as if cancelled.
    bool Ended() const;

private:
    uint64_t m_number;
};

}  // namespace quorix::win
