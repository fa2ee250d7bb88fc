/*
 * Steps through a file's metadata blocks from the front until one has the wanted type.
 */
#include "audio/tags/FlacMetadata.h"

#include "platform/win32/files/WholeFileRead.h"

FlacBlockPtr FlacReadFirstBlock(const char* path, FLAC__MetadataType type)
{
    // Declared before the iterator, so it outlives the iterator that was opened through its name.
    const RegularFileName file(path);
    const FlacIteratorPtr it(FLAC__metadata_simple_iterator_new());
    if (!file.IsOpen() || !it || !FLAC__metadata_simple_iterator_init(it.get(), file.Name(), true, false))
        return nullptr;
    do {
        if (FLAC__metadata_simple_iterator_get_block_type(it.get()) == type)
            return FlacBlockPtr(FLAC__metadata_simple_iterator_get_block(it.get()));
    } while (FLAC__metadata_simple_iterator_next(it.get()));
    return nullptr;
}
