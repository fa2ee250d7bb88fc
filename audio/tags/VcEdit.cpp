/*
 * Reads the header packets of an Ogg Vorbis stream and writes the stream again around an edited
 * comment header. Open feeds chunks of the file through the sync state into pages and packets,
 * keeps copies of the first and third header, and counts the bytes the header pages take. The
 * caller then edits the comments, and Write builds a fresh comment header, pages all three headers
 * anew and lets CopyRest carry over the input from that byte count on. Open must therefore come
 * first, on a file positioned at its start that stays open until Write is done.
 */
#include "audio/tags/VcEdit.h"

#include "audio/tags/VorbisCommentBody.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// The size of each read, and so also how far Open looks for the first page. A first read shorter
// than this makes Open report a truncated file instead of one that is not Ogg.
constexpr long kChunk = 4096;

const char* const kTruncated = "File truncated or empty.";
const char* const kNotOgg = "File is not an OGG-Bitstream.";
const char* const kFirstPage = "Error reading first page of OGG-Bitstream.";
const char* const kInitialHeader = "Error reading initial header packet.";
const char* const kNotVorbis = "OGG-Bitstream does not contain vorbis data.";
const char* const kCorruptSecondary = "Corrupt secondary header.";
const char* const kEofInHeaders = "EOF before end of vorbis headers.";
const char* const kNotWhole = "Its header pages hold other data; the stream cannot be rewritten whole.";
const char* const kWriteFailed = "Error writing stream to output. Output stream may be corrupted or truncated.";

// Appends value as four bytes, lowest first: 300 (0x12C) becomes 2C 01 00 00.
void Put32(std::vector<unsigned char>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

// The Vorbis I comment header packet of these comments.
std::vector<unsigned char> BuildCommentHeader(const vorbis_comment& vc, const std::string& vendor)
{
    std::vector<unsigned char> out = {3, 'v', 'o', 'r', 'b', 'i', 's'};
    Put32(out, static_cast<uint32_t>(vendor.size()));
    out.insert(out.end(), vendor.begin(), vendor.end());
    Put32(out, static_cast<uint32_t>(vc.comments));
    for (int i = 0; i < vc.comments; ++i) {
        // An empty slot is written as a comment of length 0, since the count above has already
        // promised an entry for it.
        const int length = vc.user_comments[i] ? vc.comment_lengths[i] : 0;
        Put32(out, static_cast<uint32_t>(length));
        out.insert(out.end(), vc.user_comments[i], vc.user_comments[i] + length);
    }
    // The framing bit that ends a Vorbis comment header; libvorbis rejects the header without it.
    out.push_back(1);
    return out;
}

bool WriteBytes(FILE* out, const void* bytes, size_t size)
{
    return std::fwrite(bytes, 1, size, out) == size;
}

bool WritePage(FILE* out, const ogg_page& page)
{
    return WriteBytes(out, page.header, static_cast<size_t>(page.header_len)) &&
           WriteBytes(out, page.body, static_cast<size_t>(page.body_len));
}

// The vendor bytes of a comment header that libvorbis accepted: libvorbis
// keeps them as a C string, which would cut a vendor holding a NUL.
std::string VendorOf(const ogg_packet& header)
{
    constexpr long kBodyAt = 7;  // the packet type and "vorbis"
    if (header.bytes < kBodyAt)
        return {};
    const auto body = ParseVorbisCommentBody(header.packet + kBodyAt, static_cast<size_t>(header.bytes - kBodyAt));
    return body ? std::string(body->vendor) : std::string();
}

// The packet only points into bytes, which must stay alive and unchanged until ogg_stream_packetin
// has copied them.
ogg_packet Packet(std::vector<unsigned char>& bytes, ogg_int64_t number)
{
    ogg_packet packet{};
    packet.packet = bytes.data();
    packet.bytes = static_cast<long>(bytes.size());
    packet.packetno = number;
    return packet;
}

}  // namespace

void VcEdit_State::SyncDeleter::operator()(ogg_sync_state* s) const
{
    ogg_sync_clear(s);
    delete s;
}

void VcEdit_State::StreamDeleter::operator()(ogg_stream_state* s) const
{
    ogg_stream_clear(s);
    delete s;
}

void VcEdit_State::CommentDeleter::operator()(vorbis_comment* c) const
{
    vorbis_comment_clear(c);
    delete c;
}

void VcEdit_State::InfoDeleter::operator()(vorbis_info* i) const
{
    vorbis_info_clear(i);
    delete i;
}

VcEdit_State::~VcEdit_State() = default;

// Drops everything Open has gathered and returns to the freshly built state, except for
// m_pLastError: Fail relies on that, and the text can still be read after the clearing.
void VcEdit_State::ClearInternals()
{
    m_pComment.reset();
    m_pStream.reset();
    m_pSync.reset();
    m_strVendor.clear();
    m_MainHeader.clear();
    m_BookHeader.clear();
    m_pInfo.reset();
    m_pIn = nullptr;
    m_nSerial = 0;
    m_nHeaderEnd = 0;
    m_nNextSequence = 0;
    m_bWhole = true;
}

int VcEdit_State::Fail(const char* error)
{
    ClearInternals();
    m_pLastError = error;
    return -1;
}

// ogg_sync_buffer may move the buffered data, so a page taken from the sync state is valid only
// until the next call of this method.
long VcEdit_State::ReadChunk()
{
    char* buffer = ogg_sync_buffer(m_pSync.get(), kChunk);
    if (!buffer)
        return 0;
    const long bytes = static_cast<long>(std::fread(buffer, 1, kChunk, m_pIn));
    ogg_sync_wrote(m_pSync.get(), bytes);
    return bytes;
}

// ogg_sync_pageseek returns a page's length, minus the number of bytes it skipped, or 0 when it
// needs more input. Both pages and skipped bytes are added to m_nHeaderEnd, which thus stays the
// file offset just after the last page taken.
int VcEdit_State::NextHeaderPage(ogg_page& page)
{
    for (;;) {
        const long got = ogg_sync_pageseek(m_pSync.get(), &page);
        if (got > 0) {
            m_nHeaderEnd += got;
            return 1;
        }
        if (got < 0) {
            m_nHeaderEnd -= got;
            m_bWhole = false;
        } else if (ReadChunk() == 0) {
            return 0;
        }
    }
}

int VcEdit_State::Open(FILE* in)
{
    ClearInternals();
    m_pIn = in;
    // Each libogg and libvorbis struct is initialised right after its allocation, because the
    // deleter runs the library's clear function on it whenever a later step fails.
    m_pSync.reset(new ogg_sync_state);
    ogg_sync_init(m_pSync.get());

    // The first page must lie within the first chunk.
    const long first = ReadChunk();
    ogg_page page;
    long got = 0;
    while ((got = ogg_sync_pageseek(m_pSync.get(), &page)) < 0) {
        m_nHeaderEnd -= got;
        m_bWhole = false;
    }
    if (got == 0)
        return Fail(first < kChunk ? kTruncated : kNotOgg);
    m_nHeaderEnd += got;

    m_nSerial = ogg_page_serialno(&page);
    m_pStream.reset(new ogg_stream_state);
    ogg_stream_init(m_pStream.get(), m_nSerial);
    m_pInfo.reset(new vorbis_info);
    vorbis_info_init(m_pInfo.get());
    m_pComment.reset(new vorbis_comment);
    vorbis_comment_init(m_pComment.get());

    if (ogg_stream_pagein(m_pStream.get(), &page) < 0)
        return Fail(kFirstPage);
    ogg_packet packet;
    if (ogg_stream_packetout(m_pStream.get(), &packet) != 1)
        return Fail(kInitialHeader);
    if (vorbis_synthesis_headerin(m_pInfo.get(), m_pComment.get(), &packet) < 0)
        return Fail(kNotVorbis);
    // The packet's memory belongs to the stream state and is reused by later pages, so the header
    // is copied now.
    m_MainHeader.assign(packet.packet, packet.packet + packet.bytes);

    int headers = 0;
    // Two packets are still due, the comment header and then the setup header. A result of 0 means
    // that the stream needs another page, and a negative one that data is missing between pages.
    while (headers < 2) {
        const int result = ogg_stream_packetout(m_pStream.get(), &packet);
        if (result == 0) {
            if (!NextHeaderPage(page))
                return Fail(kEofInHeaders);
            if (ogg_page_serialno(&page) == m_nSerial)
                ogg_stream_pagein(m_pStream.get(), &page);
            else
                m_bWhole = false;  // another stream's page among the headers
            continue;
        }
        if (result < 0 || vorbis_synthesis_headerin(m_pInfo.get(), m_pComment.get(), &packet) < 0)
            return Fail(kCorruptSecondary);
        // Taken from the raw packet while it is at hand; Write uses this copy and not the vendor
        // in the vorbis_comment, which callers may clear.
        if (headers == 0)
            m_strVendor = VendorOf(packet);
        if (headers == 1)
            m_BookHeader.assign(packet.packet, packet.packet + packet.bytes);
        ++headers;
    }
    // The setup header must end its page: the audio begins on a page of its own.
    const bool continued = page.header_len > 27 && page.header[page.header_len - 1] == 255;
    if (continued || ogg_stream_packetpeek(m_pStream.get(), nullptr) != 0)
        m_bWhole = false;
    // The page variable still holds the page that completed the setup header: after another
    // stream's page no packet comes out and the loop reads on.
    m_nNextSequence = ogg_page_pageno(&page) + 1;
    return 0;
}

// Any failure goes through Fail, which also throws away the comments and headers, so another
// attempt must begin with Open. Success empties the two kept headers, so one Open serves one
// Write.
int VcEdit_State::Write(FILE* out)
{
    if (!m_pStream || !m_pComment)
        return Fail(kWriteFailed);
    if (!m_bWhole)
        return Fail(kNotWhole);
    ogg_stream_state output;
    ogg_stream_init(&output, m_nSerial);
    // Clears the local stream state on every return below, the early ones included.
    const std::unique_ptr<ogg_stream_state, void (*)(ogg_stream_state*)> outputGuard(
        &output, [](ogg_stream_state* s) { ogg_stream_clear(s); });

    std::vector<unsigned char> comments = BuildCommentHeader(*m_pComment, m_strVendor);
    ogg_packet main = Packet(m_MainHeader, 0);
    // Marks the packet as the beginning of the stream, which libogg then puts on a page of its
    // own.
    main.b_o_s = 1;
    ogg_packet comment = Packet(comments, 1);
    ogg_packet book = Packet(m_BookHeader, 2);
    ogg_stream_packetin(&output, &main);
    ogg_stream_packetin(&output, &comment);
    ogg_stream_packetin(&output, &book);

    ogg_page page;
    long pages = 0;
    // Flushing, unlike ogg_stream_pageout, also gives out a page that is not full. No header bytes
    // are left behind, and the audio starts on a new page.
    while (ogg_stream_flush(&output, &page)) {
        if (!WritePage(out, page))
            return Fail(kWriteFailed);
        ++pages;
    }
    // If the old headers took pages 0 and 1, m_nNextSequence is 2. New headers on three pages make
    // delta 1, and old page 2 is written as page 3, without a gap or a repeat.
    if (!CopyRest(out, pages - m_nNextSequence))
        return Fail(kWriteFailed);
    m_MainHeader.clear();
    m_BookHeader.clear();
    return 0;
}

bool VcEdit_State::CopyRest(FILE* out, long delta)
{
    // Open has usually read past the header pages already, so the file goes back to their end, and
    // the reset below discards what is still buffered. Without both, bytes would be lost or
    // doubled.
    if (fseeko(m_pIn, static_cast<off_t>(m_nHeaderEnd), SEEK_SET) != 0)
        return false;
    ogg_sync_reset(m_pSync.get());
    bool ours = true;  // until the stream's last page: a later stream may use its serial number again
    for (;;) {
        ogg_page page;
        const long got = ogg_sync_pageseek(m_pSync.get(), &page);
        const ogg_sync_state& sync = *m_pSync;
        // The sync state has already moved past the skipped bytes, so they lie just before its
        // returned offset; got is negative and leads back to their start.
        if (got < 0) {
            // Bytes that are no page go over as they are.
            if (!WriteBytes(out, sync.data + sync.returned + got, static_cast<size_t>(-got)))
                return false;
        } else if (got > 0) {
            if (ours && ogg_page_serialno(&page) == m_nSerial) {
                ours = !ogg_page_eos(&page);
                // With delta 0 the page keeps its old number and checksum, and goes out unchanged.
                if (delta != 0) {
                    const auto number = static_cast<uint32_t>(ogg_page_pageno(&page) + delta);
                    // Bytes 18 to 21 of a page header hold the sequence number, lowest byte first.
                    // The checksum covers them, so it is set again afterwards.
                    for (int i = 0; i < 4; ++i)
                        page.header[18 + i] = static_cast<unsigned char>(number >> (8 * i));
                    ogg_page_checksum_set(&page);
                }
            }
            if (!WritePage(out, page))
                return false;
        } else if (ReadChunk() == 0) {
            // A cut-off last page goes over as it is.
            return std::ferror(m_pIn) == 0 &&
                   WriteBytes(out, sync.data + sync.returned, static_cast<size_t>(sync.fill - sync.returned));
        }
    }
}

void VcEdit_AddRawComment(vorbis_comment* vc, const char* bytes, int length)
{
    // libvorbis frees these arrays and texts with free().
    auto* comments = static_cast<char**>(std::realloc(vc->user_comments, sizeof(char*) * (vc->comments + 2)));
    if (!comments)
        return;
    // Stored at once, because realloc may already have freed the old array. The count rises only
    // after everything is in place.
    vc->user_comments = comments;
    auto* lengths = static_cast<int*>(std::realloc(vc->comment_lengths, sizeof(int) * (vc->comments + 2)));
    if (!lengths)
        return;
    vc->comment_lengths = lengths;
    auto* text = static_cast<char*>(std::malloc(static_cast<size_t>(length) + 1));
    if (!text)
        return;
    std::memcpy(text, bytes, static_cast<size_t>(length));
    text[length] = '\0';
    vc->user_comments[vc->comments] = text;
    vc->comment_lengths[vc->comments] = length;
    ++vc->comments;
    vc->user_comments[vc->comments] = nullptr;
}
