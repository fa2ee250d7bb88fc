#pragma once
// Every call the audio core makes into the audio library, in one place: the
// base library (set-up, streams, modules, channels, syncs, visual data), the
// effects add-on (the peaking equalizer), audio CDs and Windows Media files.
// The core includes this header only, never the library's parts one by one.

#include "platform/audiolib/Bass.h"
#include "platform/audiolib/cd/BassCd.h"
#include "platform/audiolib/engine/BassFx.h"
#include "platform/audiolib/formats/BassWma.h"
