#pragma once
// The three channels of the single instance. The first process creates them
// (or joins what later starts that waited for an ending one kept) and keeps
// them for its whole life, and holds the player's lock; a later process finds
// the lock held, hands its message over and ends once the message was taken.
// The first process's "IPC_Exchange" task reads them when its bell rings.

#include "app/instance/IPCDoorbell.h"
#include "app/instance/IPCMessages.h"
#include "app/instance/IPCParts.h"
#include "app/instance/IPCSender.h"
#include "app/instance/IPCSharedMemory.h"

#include "platform/win32/files/NamedLock.h"

#include <functional>
#include <memory>
#include <string>

class IPCChannels {
    // Held by the first instance for its whole life (so let go last); a later
    // start takes it once that instance ended, and becomes the first itself.
    std::unique_ptr<NamedLock> m_player;

public:
    IPCChannels() = default;
    ~IPCChannels();

    enum Outcome {
        FirstInstance,  // every channel was created here: the start-up goes on
        HandedOver,     // a running instance has the message: this one ends
        NoPlayer,       // asked only for the end, and no player runs (any more): this one ends
        Failed,         // the fatal text says why: this one ends
        EndUnsaved,     // the player it ended did not write every file, or a signal ended the wait for
                        // that: the text says why; this one fails
    };
    // Opens the slot channel; the process that takes the player's lock opens
    // the command and exchange channels and goes on as the first instance.
    // Any other hands its message over, and ends with success only once the
    // running instance took it; one that asks for nothing but the end
    // (AsksOnlyForTheEnd) only once that instance has ended, its files
    // written (IPCEndOutcome: else EndUnsaved, with the player's reasons, as
    // soon as it left them). An instance that ends meanwhile takes none: the
    // start then waits for its end and becomes the first instance itself,
    // unless its message asks for nothing but the end.
    Outcome Settle(const IPCMessage& message, const char** fatal);

    // Each returns null once the running instance took the message, else the
    // fatal text; the bell is rung once the message lies there (an empty line
    // asks the player to come to the front). A message not taken within waitLimit is taken
    // back: a failed write leaves nothing that is ever carried out.
    // A later start hands its message over through a slot, or through the
    // command channel when it is too long for one. A message of nothing but
    // the end takes the command channel too when every slot is held: an
    // ending player keeps the other starts' lines there until it has ended,
    // and the end must not wait for its own end.
    const char* HandOver(const IPCMessage& message);
    // orElseCommands: a message that finds no free slot is not written, and
    // kNoSlot says so.
    const char* WriteSlotChannel(const IPCMessage& message, bool orElseCommands = false);
    // A message too long for one entry goes in parts, the bell rung after
    // each, in a send turn (IPCSendTurn); again, whole, when the running
    // instance refuses its parts (IPCParts.h). A sender of either kind waits for
    // room as long as for the taking; a termination signal meanwhile
    // (HandOverSignal) takes its message back as giving up does.
    const char* WriteCommandChannel(const IPCMessage& message);

    CIPCSharedMemory<IPCSlots> slots;
    CIPCSharedMemory<IPCCommandText> commands;
    CIPCSharedMemory<IPCExchangeText> exchange;
    // Listened to by the first instance.
    IPCDoorbell bell;
    // The first instance's messages in parts, on the main thread.
    IPCPartAssembler parts;
    // How long a later start waits for room and for the taking, in ms.
    DWORD waitLimit = 60000;

private:
    enum class Attempt { Written, NoRoom, Fatal };
    // How a message that was written stands, looked at under its channel's
    // mutex; Refused: the running instance cannot put its parts together.
    enum class Look { Waiting, Taken, Refused, Fatal };

    // The player's lock is this process's now (or was already).
    bool TakePlayer();
    // Until the running instance that took a message of nothing but the
    // end (its bell m_bell) has ended, or has left this start failed saves
    // (ten minutes at most); null then, else the fatal text. ended tells
    // which of the two. A termination signal ends the wait, with a text that
    // says so.
    const char* AwaitEnd(bool& ended);
    // Tries until the attempt finds room, every pause while up to limit ms
    // have been waited, unless the running instance ends first.
    const char* Place(const std::function<Attempt(const char**)>& attempt, DWORD pause, DWORD limit);
    // Waits until look finds the message taken, or refused. When the running
    // instance ends first (also one whose bell went while a next one took
    // its place), or waitLimit passes, look takes back what is left of it
    // (withdraw) instead: taken then only when none was.
    const char* AwaitTaken(const std::function<Look(bool withdraw)>& look);
    const char* WriteCommandEntry(const std::string& entry);
    // The fatal text for a channel of the bytes that could not be made.
    const char* MapFailed(size_t bytes);
    // Null when the player that took this start's end wrote every file of
    // it, else the text that says what it did not write, and whether it has
    // ended yet.
    const char* EndOutcome(bool ended);

    std::string m_fatalText;
    // The sender of the last line handed over through a slot: it lives until
    // the start ends, so that the player leaves it its end's outcome.
    std::unique_ptr<IPCSender> m_sender;
    // The bell of the running instance as this start's message was written
    // (0: none): the instance the message was sent to.
    uint64_t m_bell = 0;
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

// A command line of nothing but "-exit" (any case): it ends a running
// player, waits for one that ends, and never starts one.
bool AsksOnlyForTheEnd(const IPCMessage& message);

// The start-up step. A failure is shown in an error box, or for a start that
// only ends the player written to standard error: a script waits on no box;
// any outcome but FirstInstance ends the process.
IPCChannels::Outcome SettleSingleInstance(IPCChannels& channels, const IPCMessage& message);
