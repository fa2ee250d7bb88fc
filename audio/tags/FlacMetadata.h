#pragma once
// RAII holders for libFLAC's metadata objects, chains and iterators.

#include <FLAC/metadata.h>

#include <memory>

struct FlacBlockDeleter {
    void operator()(FLAC__StreamMetadata* block) const { FLAC__metadata_object_delete(block); }
};
using FlacBlockPtr = std::unique_ptr<FLAC__StreamMetadata, FlacBlockDeleter>;

struct FlacIteratorDeleter {
    void operator()(FLAC__Metadata_SimpleIterator* it) const { FLAC__metadata_simple_iterator_delete(it); }
};
using FlacIteratorPtr = std::unique_ptr<FLAC__Metadata_SimpleIterator, FlacIteratorDeleter>;

struct FlacChainDeleter {
    void operator()(FLAC__Metadata_Chain* chain) const { FLAC__metadata_chain_delete(chain); }
};
using FlacChainPtr = std::unique_ptr<FLAC__Metadata_Chain, FlacChainDeleter>;

struct FlacChainIteratorDeleter {
    void operator()(FLAC__Metadata_Iterator* it) const { FLAC__metadata_iterator_delete(it); }
};
using FlacChainIteratorPtr = std::unique_ptr<FLAC__Metadata_Iterator, FlacChainIteratorDeleter>;

// A copy of the file's first metadata block of this type; null when the file
// cannot be read as FLAC, is no regular file, or has no such block.
FlacBlockPtr FlacReadFirstBlock(const char* path, FLAC__MetadataType type);
