#pragma once
// The "IPC_Exchange" task of the running instance: it empties the instance
// channels and hands what later starts left there to the main window, as if
// this process had been given it. It runs when a later start rings the bell,
// and every 150 ms while a channel was busy; without a bell, always every
// 150 ms.

#include "platform/win32/Types.h"

class IPCChannels;

// One run over the channels: the exchange message first, then the command
// channel's entries, then the slots in order. A channel whose mutex is not
// got within 10 ms keeps its content for the next run: false then. Once the
// main window ends (RemoteInputWindow::IsEnding), even right after a message
// of this run asked for it, nothing more is taken but a line of nothing but
// "-exit" (the end it asks for comes without waiting for the one under way):
// false then too.
bool ExchangeIPCChannels(IPCChannels& channels);

// The main window's loop is over and the shut-down of the player over these
// channels begins: from here on the task and the bell only take lines of
// nothing but "-exit" (TakeEndLines), the bell on its own thread, until a
// player starts again in this process (null).
void IPCExchange_SetShutDown(IPCChannels* channels);

// During the shut-down: each line of nothing but "-exit" is taken from its
// slot, or from the command channel where it went whole when every slot was
// held, and handed on to nobody, since the end it asks for is under way; its
// sender learns what the end wrote (IPCEndOutcome::Answer), at once when
// that is known, even while the user's box about it waits. Any other line
// stays for its start, which waits for the end and becomes the player.
void TakeEndLines(IPCChannels& channels);

// The bell rang (on the bell's thread): the main thread reads the channels
// at once, and brings the main window to the front when a start asked for it
// (unless it ends). During the shut-down the bell's thread takes the end's
// lines itself.
void IPCExchange_Rung(bool front);

// The task body over GIPCChannels; its arguments are not used.
void CALLBACK VirtualTask_IPCExchange(HWND, UINT, UINT_PTR, DWORD);
