#pragma once
// The Ogg Vorbis comment editor: reads the three Vorbis header packets of
// the first logical stream, and writes the stream again with a new comment
// header. Everything after the header pages is copied byte for byte: the
// stream's own pages change only their sequence number (and checksum) when
// the headers take another number of pages; other streams' pages, damaged
// bytes and a cut-off last page stay as they are. A stream whose headers
// share their pages with anything else cannot be rewritten whole, and is not.

#include <ogg/ogg.h>
#include <vorbis/codec.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

class VcEdit_State {
public:
    VcEdit_State() = default;
    ~VcEdit_State();
    VcEdit_State(const VcEdit_State&) = delete;
    VcEdit_State& operator=(const VcEdit_State&) = delete;

    // 0 when the three headers were read; -1 with the last error set.
    int Open(FILE* in);
    // 0 on success; -1 with the last error set.
    int Write(FILE* out);
    // The comments read by Open, to be edited before Write.
    vorbis_comment* Comments() { return m_pComment.get(); }
    // Whether Write can rewrite the stream whole (after Open).
    bool IsWhole() const { return m_bWhole; }
    // The constant text of the last failure, or null.
    const char* LastError() const { return m_pLastError; }
    void ClearInternals();

private:
    struct SyncDeleter {
        void operator()(ogg_sync_state* s) const;
    };
    struct StreamDeleter {
        void operator()(ogg_stream_state* s) const;
    };
    struct CommentDeleter {
        void operator()(vorbis_comment* c) const;
    };
    struct InfoDeleter {
        void operator()(vorbis_info* i) const;
    };

    int Fail(const char* error);
    // Reads one more chunk of input; the number of bytes read.
    long ReadChunk();
    // The next page of the input: 1, or 0 at its end; skipped bytes clear m_bWhole.
    int NextHeaderPage(ogg_page& page);
    // Copies the input after the header pages, renumbering the stream's pages by delta.
    bool CopyRest(FILE* out, long delta);

    std::unique_ptr<ogg_sync_state, SyncDeleter> m_pSync;
    std::unique_ptr<ogg_stream_state, StreamDeleter> m_pStream;
    std::unique_ptr<vorbis_comment, CommentDeleter> m_pComment;
    std::unique_ptr<vorbis_info, InfoDeleter> m_pInfo;
    FILE* m_pIn = nullptr;
    int m_nSerial = 0;
    std::vector<unsigned char> m_MainHeader;
    std::vector<unsigned char> m_BookHeader;
    const char* m_pLastError = nullptr;
    std::string m_strVendor;
    // Input bytes the header pages take, and the sequence number after them.
    long long m_nHeaderEnd = 0;
    long m_nNextSequence = 0;
    // Whether the header pages hold the headers and nothing else.
    bool m_bWhole = true;
};

// Appends one comment of exactly these bytes (NUL bytes included).
void VcEdit_AddRawComment(vorbis_comment* vc, const char* bytes, int length);
