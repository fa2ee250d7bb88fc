#pragma once
// The Ogg Vorbis comment editor: reads the three Vorbis header packets of
// the first logical stream, and writes the stream again with a new comment
// header, copying every audio packet and every later page.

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
    bool FetchNextPacket(ogg_packet& packet, ogg_page& page);
    long BlockSize(ogg_packet& packet);
    bool WritePage(FILE* out, const ogg_page& page);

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
    long m_nPrevBlockSize = 0;
    bool m_bExtraPage = false;
    bool m_bEndOfInput = false;
};

// Appends one comment of exactly these bytes (NUL bytes included).
void VcEdit_AddRawComment(vorbis_comment* vc, const char* bytes, int length);
