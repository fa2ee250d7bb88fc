#pragma once
// libmpg123 reading through a Reader: the decoder sees the file from where
// the reader's window begins (where its MPEG audio does), and seeks in it
// only when told it may.

#include "platform/audiolib/formats/Mpg123Library.h"

namespace audiolib {

class Reader;

// Sets the handle to read through the Reader passed to mpg123_open_handle;
// false when the library refuses.
bool ReadThroughReader(const Mpg123Library& mpg, mpg123_handle* mh, bool seekable);

}  // namespace audiolib
