/*
 * Declares the types, codes and functions through which a program reads and sets the volumes.
 * Calls build on each other: mixerOpen gives a handle, mixerGetLineInfo turns a component type
 * into a dwLineID, mixerGetLineControls turns that into a dwControlID with its bounds, and the
 * control details functions use that id to read or write the value. mixerClose ends the handle.
 * The structures carry both input and output, so the caller fills in the sizes and selectors
 * before each call.
 */
#pragma once
// The multimedia mixer functions: the first mixer device with the speakers'
// destination line and the wave-output source line, each with one volume control.
// Change notices (MM_MIXM_CONTROL_CHANGE, wParam the mixer, lParam the control id)
// go to the window given to mixerOpen; the thread that opened the mixer looks for
// changes from its message loop.

#include "platform/win32/Types.h"

typedef UINT MMRESULT;
typedef UINT MMVERSION;
// The handle structs are only declared, which makes HMIXER and HMIXEROBJ distinct pointer types:
// passing an HMIXER where an HMIXEROBJ is expected needs a cast.
struct HMIXER__;
typedef HMIXER__* HMIXER;
struct HMIXEROBJ__;
typedef HMIXEROBJ__* HMIXEROBJ;
typedef HMIXER* LPHMIXER;

// Zero is success, so a result can be tested directly as a condition.
#define MMSYSERR_NOERROR 0
#define MMSYSERR_ERROR 1
#define MMSYSERR_BADDEVICEID 2
#define MMSYSERR_INVALHANDLE 5
#define MMSYSERR_NODRIVER 6
#define MMSYSERR_INVALFLAG 10
#define MMSYSERR_INVALPARAM 11
#define MIXERR_INVALLINE 1024
#define MIXERR_INVALCONTROL 1025

#define CALLBACK_WINDOW 0x00010000L
#define MIXER_OBJECTF_HMIXER 0x80000000L
#define MIXER_GETLINEINFOF_COMPONENTTYPE 0x00000003L
#define MIXER_GETLINECONTROLSF_ONEBYTYPE 0x00000002L
#define MIXER_GETCONTROLDETAILSF_VALUE 0x00000000L
#define MIXER_SETCONTROLDETAILSF_VALUE 0x00000000L

#define MM_MIXM_LINE_CHANGE 0x3D0
#define MM_MIXM_CONTROL_CHANGE 0x3D1

#define MIXERLINE_COMPONENTTYPE_DST_SPEAKERS 4
#define MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT 0x1008
#define MIXERCONTROL_CONTROLTYPE_VOLUME 0x50030001

// These lengths count the terminating zero: a product name has at most 31 characters.
#define MAXPNAMELEN 32
#define MIXER_SHORT_NAME_CHARS 16
#define MIXER_LONG_NAME_CHARS 64

struct MIXERCAPSA {
    WORD wMid;
    WORD wPid;
    MMVERSION vDriverVersion;
    CHAR szPname[MAXPNAMELEN];
    DWORD fdwSupport;
    DWORD cDestinations;
};
typedef MIXERCAPSA* LPMIXERCAPSA;

// On input cbStruct and dwComponentType must be set; the query overwrites the whole structure, so
// anything else the caller stored, dwUser included, comes back as zero.
struct MIXERLINEA {
    DWORD cbStruct;
    DWORD dwDestination;
    DWORD dwSource;
    DWORD dwLineID;
    DWORD fdwLine;
    DWORD_PTR dwUser;
    DWORD dwComponentType;
    DWORD cChannels;
    DWORD cConnections;
    DWORD cControls;
    CHAR szShortName[MIXER_SHORT_NAME_CHARS];
    CHAR szName[MIXER_LONG_NAME_CHARS];
    struct {
        DWORD dwType;
        DWORD dwDeviceID;
        WORD wMid;
        WORD wPid;
        MMVERSION vDriverVersion;
        CHAR szPname[MAXPNAMELEN];
    } Target;
};
typedef MIXERLINEA* LPMIXERLINEA;

struct MIXERCONTROLA {
    DWORD cbStruct;
    DWORD dwControlID;
    DWORD dwControlType;
    DWORD fdwControl;
    DWORD cMultipleItems;
    CHAR szShortName[MIXER_SHORT_NAME_CHARS];
    CHAR szName[MIXER_LONG_NAME_CHARS];
    // The signed and unsigned bounds overlay each other; the volume control fills the unsigned
    // pair.
    union {
        struct {
            LONG lMinimum;
            LONG lMaximum;
        };
        struct {
            DWORD dwMinimum;
            DWORD dwMaximum;
        };
        DWORD dwReserved[6];
    } Bounds;
    union {
        DWORD cSteps;
        DWORD cbCustomData;
        DWORD dwReserved[6];
    } Metrics;
};
typedef MIXERCONTROLA* LPMIXERCONTROLA;

struct MIXERLINECONTROLSA {
    DWORD cbStruct;
    DWORD dwLineID;
    // The search by type reads dwControlType, so the caller stores MIXERCONTROL_CONTROLTYPE_VOLUME
    // here, not an id.
    union {
        DWORD dwControlID;
        DWORD dwControlType;
    };
    DWORD cControls;
    DWORD cbmxctrl;
    // The caller's own buffer, with room for one MIXERCONTROLA; cbmxctrl gives its size.
    LPMIXERCONTROLA pamxctrl;
};
typedef MIXERLINECONTROLSA* LPMIXERLINECONTROLSA;

struct MIXERCONTROLDETAILS {
    DWORD cbStruct;
    DWORD dwControlID;
    DWORD cChannels;
    union {
        HWND hwndOwner;
        DWORD cMultipleItems;
    };
    DWORD cbDetails;
    // Points to the caller's MIXERCONTROLDETAILS_UNSIGNED, which is written by a read and read by
    // a set; cbDetails is its size.
    LPVOID paDetails;
};
typedef MIXERCONTROLDETAILS* LPMIXERCONTROLDETAILS;

struct MIXERCONTROLDETAILS_UNSIGNED {
    DWORD dwValue;
};

UINT mixerGetNumDevs();
// Only CALLBACK_WINDOW notices (or none) are offered.
MMRESULT mixerOpen(LPHMIXER phmx, UINT uMxId, DWORD_PTR dwCallback, DWORD_PTR dwInstance, DWORD fdwOpen);
MMRESULT mixerClose(HMIXER hmx);
// Takes a device number or, cast to an integer, an open handle.
MMRESULT mixerGetDevCapsA(UINT_PTR uMxId, LPMIXERCAPSA pmxcaps, UINT cbmxcaps);
MMRESULT mixerGetLineInfoA(HMIXEROBJ hmxobj, LPMIXERLINEA pmxl, DWORD fdwInfo);
MMRESULT mixerGetLineControlsA(HMIXEROBJ hmxobj, LPMIXERLINECONTROLSA pmxlc, DWORD fdwControls);
// One channel or all channels alike; the value is clamped to the control's bounds.
MMRESULT mixerGetControlDetailsA(HMIXEROBJ hmxobj, LPMIXERCONTROLDETAILS pmxcd, DWORD fdwDetails);
MMRESULT mixerSetControlDetails(HMIXEROBJ hmxobj, LPMIXERCONTROLDETAILS pmxcd, DWORD fdwDetails);

// The names without a suffix forward to the A functions, so strings are CHAR under either name.
inline MMRESULT mixerGetDevCaps(UINT_PTR uMxId, LPMIXERCAPSA pmxcaps, UINT cbmxcaps)
{
    return mixerGetDevCapsA(uMxId, pmxcaps, cbmxcaps);
}
inline MMRESULT mixerGetLineInfo(HMIXEROBJ hmxobj, LPMIXERLINEA pmxl, DWORD fdwInfo)
{
    return mixerGetLineInfoA(hmxobj, pmxl, fdwInfo);
}
inline MMRESULT mixerGetLineControls(HMIXEROBJ hmxobj, LPMIXERLINECONTROLSA pmxlc, DWORD fdwControls)
{
    return mixerGetLineControlsA(hmxobj, pmxlc, fdwControls);
}
inline MMRESULT mixerGetControlDetails(HMIXEROBJ hmxobj, LPMIXERCONTROLDETAILS pmxcd, DWORD fdwDetails)
{
    return mixerGetControlDetailsA(hmxobj, pmxcd, fdwDetails);
}
typedef MIXERCAPSA MIXERCAPS;
typedef MIXERLINEA MIXERLINE;
typedef MIXERCONTROLA MIXERCONTROL;
typedef MIXERLINECONTROLSA MIXERLINECONTROLS;
