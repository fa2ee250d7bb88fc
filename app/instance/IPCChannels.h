#pragma once
// The three channels of the single instance. The first process creates all
// of them and keeps them for its whole life; a later process opens them,
// finds one it did not create, hands its message over through it and ends.
// The first process's "IPC_Exchange" task reads them when its bell rings.

#include "app/instance/IPCDoorbell.h"
#include "app/instance/IPCMessages.h"
#include "app/instance/IPCParts.h"
#include "app/instance/IPCSharedMemory.h"

class IPCChannels {
public:
    IPCChannels() = default;
    ~IPCChannels();

    enum Outcome {
        FirstInstance,  // every channel was created here: the start-up goes on
        HandedOver,     // a running instance has the message: this one ends
        Failed,         // the fatal text says why: this one ends
    };
    // Opens the slot, command and exchange channels in turn; the first one
    // that another process created takes the message, and the running
    // instance's bell is rung.
    Outcome Settle(const IPCMessage& message, const char** fatal);

    // Each returns null when written (or when there was nothing to write),
    // else the fatal text. A failed write leaves the channel as it was.
    // A later start hands its message over through a slot, or through the
    // command channel when it is too long for one.
    const char* HandOver(const IPCMessage& message);
    const char* WriteSlotChannel(const IPCMessage& message);
    // A message too long for one entry goes in parts, the bell rung after
    // each, in a send turn (IPCSendTurn); it is written once its last part
    // is taken. One that gives up midway leaves parts the reader drops.
    const char* WriteCommandChannel(const IPCMessage& message);
    const char* WriteExchangeChannel(const IPCMessage& message);

    CIPCSharedMemory<IPCSlots> slots;
    CIPCSharedMemory<IPCCommandText> commands;
    CIPCSharedMemory<IPCExchangeText> exchange;
    // Listened to by the first instance.
    IPCDoorbell bell;
    // The first instance's messages in parts, on the main thread.
    IPCPartAssembler parts;

private:
    // at: where the entry was written.
    const char* WriteCommandEntry(const std::string& entry, size_t& at);
    const char* WaitTaken(const std::string& entry, size_t at);
};

// The running instance's channels, for the exchange task; null before start-up.
extern IPCChannels* GIPCChannels;

extern const char kIPCSlotChannelName[];
extern const char kIPCCommandChannelName[];
extern const char kIPCExchangeChannelName[];

// A second instance's command line as handed over: every argument that is
// "-console" (in any case) taken out, empty arguments dropped, and file
// arguments made absolute against the folder it was started in
// (MakeFileArgumentsAbsolute), since the running instance works in a folder
// of its own.
IPCMessage MakeHandOverMessage(const std::vector<CString>& arguments, const std::string& workingFolder);

// The start-up step. A failure is shown in an error box; any outcome but
// FirstInstance ends the process.
IPCChannels::Outcome SettleSingleInstance(IPCChannels& channels, const IPCMessage& message);
