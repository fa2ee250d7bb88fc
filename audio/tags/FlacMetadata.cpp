#include "audio/tags/FlacMetadata.h"

FlacBlockPtr FlacReadFirstBlock(const char* path, FLAC__MetadataType type)
{
    const FlacIteratorPtr it(FLAC__metadata_simple_iterator_new());
    if (!it || !FLAC__metadata_simple_iterator_init(it.get(), path, true, true))
        return nullptr;
    do {
        if (FLAC__metadata_simple_iterator_get_block_type(it.get()) == type)
            return FlacBlockPtr(FLAC__metadata_simple_iterator_get_block(it.get()));
    } while (FLAC__metadata_simple_iterator_next(it.get()));
    return nullptr;
}
