/*
 * Lets libmpg123 pull its bytes from a Reader, through callbacks that get the Reader back as their
 * opaque handle.
 */
#include "platform/audiolib/formats/Mpg123Reader.h"

#include "platform/audiolib/formats/Reader.h"

namespace audiolib {

namespace {

mpg123_ssize_t ReadBytes(void* handle, void* buffer, size_t bytes)
{
    return static_cast<mpg123_ssize_t>(static_cast<Reader*>(handle)->Read(buffer, bytes));
}

off_t SeekBytes(void* handle, off_t offset, int whence)
{
    Reader* reader = static_cast<Reader*>(handle);
    if (!reader->Seek(offset, whence))
        return -1;
    return static_cast<off_t>(reader->Tell());
}

}  // namespace

bool ReadThroughReader(const Mpg123Library& mpg, mpg123_handle* mh, bool seekable)
{
    // The last callback, for cleanup, is null, so closing the handle leaves the Reader to its
    // owner.
    return mpg.mpg123_replace_reader_handle(mh, ReadBytes, seekable ? SeekBytes : nullptr, nullptr) == MPG123_OK;
}

}  // namespace audiolib
