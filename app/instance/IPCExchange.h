#pragma once
// The "IPC_Exchange" task of the running instance: every 150 ms it empties
// the instance channels and hands what later starts left there to the main
// window, as if this process had been given it.

#include "platform/win32/Types.h"

class IPCChannels;

// One run over the channels: the exchange message first, then the command
// channel's entries, then the slots in order. A channel whose mutex is not
// got within 10 ms keeps its content for the next run.
void ExchangeIPCChannels(IPCChannels& channels);

// The task body over GIPCChannels; its arguments are not used.
void CALLBACK VirtualTask_IPCExchange(HWND, UINT, UINT_PTR, DWORD);
