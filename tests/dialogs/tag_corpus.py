#!/usr/bin/python3
"""Tagged songs for the tag round trip, and what an independent reader sees in them.

make MP3 OGG FLAC FOLDER  writes the corpus beside the untagged songs and prints its names.
dump FILE                 prints every tag field but the title, the tag layout and a digest
                          of the bytes outside the tags, as mutagen and the formats read them.
title FILE                prints the title as mutagen reads it.
make-mp3 MP3 FOLDER       writes the mp3 songs whose every dialog field is edited and prints their names.
fields FILE               prints the dialog's seven fields of an mp3 song as mutagen reads them.
kept FILE                 prints what no dialog field touches in an mp3 song, and a digest of its audio.
"""

import base64
import hashlib
import os
import struct
import subprocess
import sys
import zlib

import mutagen.flac
import mutagen.id3
import mutagen.oggvorbis

PICTURE = b"\x89PNG\r\n\x1a\n" + bytes(range(256)) * 8 + b"\xff\x00\xff\xe0\xff"


def syncsafe(value, count=4):
    return bytes((value >> (7 * (count - 1 - i))) & 0x7F for i in range(count))


def unsynchronise(data):
    out = bytearray()
    for i, b in enumerate(data):
        out.append(b)
        if b == 0xFF and (i + 1 == len(data) or data[i + 1] == 0 or data[i + 1] >= 0xE0):
            out.append(0)
    return bytes(out)


def text(enc, *values):
    if enc == 1:
        return b"\x01" + b"\x00\x00".join(b"\xff\xfe" + v.encode("utf-16-le") for v in values)
    return bytes([enc]) + b"\x00".join(v.encode("utf-8" if enc == 3 else "latin-1") for v in values)


def frames_of(version):
    """The frames of a full tag, as (v2.3 id, data, compressed)."""
    enc = 3 if version == 4 else 1
    picture = (b"\x00PNG\x03cover\x00" if version == 2 else b"\x00image/png\x00\x03cover\x00") + PICTURE
    return [
        ("TIT2", text(0, "Old title"), False),
        ("TPE1", text(enc, "First Artist", "Second Ärtist"), False),
        ("TALB", text(0, "The Album"), False),
        ("TRCK", text(0, "3/12"), False),
        ("TCON", text(0, "Rock", "Jazz"), False),
        ("TDRC" if version == 4 else "TYER", text(0, "1999"), False),
        ("TPE2", text(enc, "Album Ärtist"), False),
        ("USLT", b"\x00deu\x00Zeile eins\nZeile zwei", False),
        ("COMM", b"\x00eng\x00Plain comment", False),
        ("COMM", text(enc, "desc", "Un commentaire é").replace(bytes([enc]), bytes([enc]) + b"fra", 1), False),
        ("TXXX", text(enc, "MusicBrainz Album Id", "abc-123"), False),
        ("WXXX", b"\x00home\x00http://example.org/", False),
        ("APIC", picture, False),
        ("TCOM", text(0, "Composer packed"), version == 3),
    ]


V22_IDS = {"TIT2": "TT2", "TPE1": "TP1", "TALB": "TAL", "TRCK": "TRK", "TCON": "TCO", "TYER": "TYE",
           "TPE2": "TP2", "USLT": "ULT", "COMM": "COM", "TXXX": "TXX", "WXXX": "WXX", "APIC": "PIC",
           "TCOM": "TCM"}


def id3_tag(version, unsync=False, extended=False, footer=False):
    body = b""
    for v23, data, compressed in frames_of(version):
        flags = 0
        if compressed:
            data = struct.pack(">I", len(data)) + zlib.compress(data)
            flags = 0x0080
        if version == 4 and unsync:
            data = unsynchronise(data)
            flags |= 0x0002
        if version == 2:
            body += V22_IDS[v23].encode() + struct.pack(">I", len(data))[1:] + data
        elif version == 3:
            body += v23.encode() + struct.pack(">IH", len(data), flags) + data
        else:
            body += v23.encode() + syncsafe(len(data)) + struct.pack(">H", flags) + data
    padding = 0 if footer else 300
    if extended and version == 3:
        crc = zlib.crc32(body) & 0xFFFFFFFF
        body = struct.pack(">IHII", 10, 0x8000, padding, crc) + body
    elif extended and version == 4:
        crc = zlib.crc32(body + b"\x00" * padding) & 0xFFFFFFFF
        ext = b"\x01\x30" + b"\x05" + syncsafe(crc, 5) + b"\x01\x00"
        body = syncsafe(4 + len(ext)) + ext + body
    flags = 0
    if unsync:
        flags |= 0x80
        if version < 4:
            body = unsynchronise(body)
    if extended:
        flags |= 0x40
    if footer:
        flags |= 0x10
    body += b"\x00" * padding
    header = bytes([version, 0, flags]) + syncsafe(len(body))
    return b"ID3" + header + body + (b"3DI" + header if footer else b"")


def id3v1(title):
    return b"TAG" + title.ljust(30, b"\0") + b"Artist".ljust(30, b"\0") + b"Album".ljust(30, b"\0") + \
        b"1999" + b"v1 comment".ljust(28, b"\0") + b"\x00\x03\x11"


def ogg_crc(page):
    crc = 0
    for b in page:
        crc ^= b << 24
        for _ in range(8):
            crc = ((crc << 1) ^ 0x04C11DB7) if crc & 0x80000000 else crc << 1
            crc &= 0xFFFFFFFF
    return crc


def ogg_pages(data):
    pages, at = [], 0
    while at + 27 <= len(data) and data[at:at + 4] == b"OggS":
        segments = data[at + 26]
        lacing = data[at + 27:at + 27 + segments]
        size = 27 + segments + sum(lacing)
        if at + size > len(data):
            break
        pages.append(bytearray(data[at:at + size]))
        at += size
    return pages, data[at:]


def page_bytes(serial, sequence, granule, flags, packets):
    lacing, body = b"", b""
    for packet in packets:
        lacing += b"\xff" * (len(packet) // 255) + bytes([len(packet) % 255])
        body += packet
    header = bytearray(b"OggS\x00" + bytes([flags]) + struct.pack("<qIII", granule, serial, sequence, 0) +
                       bytes([len(lacing)]) + lacing)
    page = header + body
    page[22:26] = struct.pack("<I", ogg_crc(page))
    return bytes(page)


def ogg_three_header_pages(data):
    """The same stream with its comment and setup headers on pages of their own."""
    pages, rest = ogg_pages(data)
    serial = struct.unpack("<I", pages[0][14:18])[0]
    packets, current, used = [], b"", 0
    for page in pages:
        segments = page[26]
        lacing = page[27:27 + segments]
        at = 27 + segments
        for value in lacing:
            current += bytes(page[at:at + value])
            at += value
            if value < 255:
                packets.append(current)
                current = b""
        used += 1
        if len(packets) >= 3:
            break
    out = page_bytes(serial, 1, 0, 0, [packets[1]]) + page_bytes(serial, 2, 0, 0, [packets[2]])
    out = bytes(pages[0]) + out
    for page in pages[used:]:
        sequence = struct.unpack("<I", page[18:22])[0] + 3 - used
        page[18:22] = struct.pack("<I", sequence)
        page[22:26] = b"\0\0\0\0"
        page[22:26] = struct.pack("<I", ogg_crc(page))
        out += bytes(page)
    return out + rest


def run(*command):
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def make(mp3, ogg, flac, folder):
    names = []
    audio = open(mp3, "rb").read()
    variants = [("v22", 2, {}), ("v22-unsync", 2, {"unsync": True}),
                ("v23", 3, {}), ("v23-unsync", 3, {"unsync": True}), ("v23-extended", 3, {"extended": True}),
                ("v24", 4, {}), ("v24-unsync", 4, {"unsync": True}), ("v24-extended", 4, {"extended": True}),
                ("v24-footer", 4, {"footer": True}),
                ("v24-all", 4, {"unsync": True, "extended": True, "footer": True})]
    for name, version, options in variants:
        path = os.path.join(folder, name + ".mp3")
        tail = id3v1(b"Old title") if name in ("v23", "v24-footer") else b""
        open(path, "wb").write(id3_tag(version, **options) + audio + tail)
        names.append(path)

    comments = ["TITLE=Old title", "ARTIST=First Artist", "ARTIST=Second Artist", "ALBUM=The Album",
                "DESCRIPTION=A description", "REPLAYGAIN_TRACK_GAIN=-3.20 dB", "MY_OWN_FIELD=kept",
                "METADATA_BLOCK_PICTURE=" + base64.b64encode(
                    struct.pack(">II", 3, 9) + b"image/png" + struct.pack(">I", 5) + b"cover" +
                    struct.pack(">IIIII", 1, 1, 24, 0, len(PICTURE)) + PICTURE).decode()]
    listing = os.path.join(folder, "comments.txt")
    open(listing, "w").write("\n".join(comments) + "\n")
    plain = os.path.join(folder, "vorbis.ogg")
    run("cp", ogg, plain)
    run("vorbiscomment", "-w", "-R", "-c", listing, plain)
    names.append(plain)
    data = open(plain, "rb").read()
    paged = os.path.join(folder, "vorbis-three-header-pages.ogg")
    open(paged, "wb").write(ogg_three_header_pages(data))
    names.append(paged)
    truncated = os.path.join(folder, "vorbis-truncated.ogg")
    open(truncated, "wb").write(data[:len(data) - 100])
    names.append(truncated)

    picture = os.path.join(folder, "cover.png")
    open(picture, "wb").write(PICTURE)
    target = os.path.join(folder, "full.flac")
    run("cp", flac, target)
    run("metaflac", "--remove-all", target)
    run("metaflac", "--set-tag=TITLE=Old title", "--set-tag=ARTIST=First Artist", "--set-tag=ARTIST=Second Artist",
        "--set-tag=DESCRIPTION=A description", "--set-tag=MY_OWN_FIELD=kept", "--add-seekpoint=0.5s",
        "--import-picture-from=3|image/png|front|24x24x24|" + picture,
        "--import-picture-from=4|image/png|back|24x24x24|" + picture, "--add-padding=2000", target)
    names.append(target)
    tight = os.path.join(folder, "no-padding.flac")
    run("cp", target, tight)
    run("metaflac", "--remove", "--block-type=PADDING", "--dont-use-padding", tight)
    names.append(tight)
    print("\n".join(names))


def id3_extent(data):
    """Where the ID3v2 tag ends and the ID3v1 block begins."""
    begin = 0
    if data[:3] == b"ID3":
        size = sum((data[6 + i] & 0x7F) << (7 * (3 - i)) for i in range(4))
        begin = 10 + size + (10 if data[3] == 4 and data[5] & 0x10 else 0)
    end = len(data) - 128 if data[-128:-125] == b"TAG" else len(data)
    return begin, end


def dump_mp3(path, data):
    tags = mutagen.id3.ID3(path, load_v1=False)  # the ID3v1 block is made anew from the ID3v2 tag
    lines = ["version %s flags %02x" % (tags.version, data[5])]
    for frame in sorted(tags.values(), key=lambda f: f.HashKey):
        if frame.FrameID != "TIT2":
            lines.append(frame.HashKey + " " + repr(frame))
    begin, end = id3_extent(data)
    lines.append("audio " + hashlib.md5(data[begin:end]).hexdigest())
    return lines


def dump_ogg(path, data):
    song = mutagen.oggvorbis.OggVorbis(path)
    lines = ["vendor " + song.tags.vendor]
    lines += ["%s=%s" % (k, v) for k, v in song.tags if k.lower() != "title"]
    # The pages after the headers, with their sequence numbers and checksums left out.
    pages, rest = ogg_pages(data)
    packets, used = 0, 0
    for page in pages:
        used += 1
        packets += sum(1 for v in page[27:27 + page[26]] if v < 255)
        if packets >= 3:
            break
    digest = hashlib.md5()
    for page in pages[used:]:
        digest.update(bytes(page[:18]) + bytes(page[26:]))
    digest.update(rest)
    lines.append("audio pages %d %s" % (len(pages) - used, digest.hexdigest()))
    return lines


def dump_flac(path, data):
    song = mutagen.flac.FLAC(path)
    lines = ["vendor " + song.tags.vendor]
    lines += ["%s=%s" % (k, v) for k, v in song.tags if k.lower() != "title"]
    for picture in song.pictures:
        lines.append("picture %d %s %s %s" % (picture.type, picture.mime, picture.desc,
                                            hashlib.md5(picture.data).hexdigest()))
    lines.append("seektable %r" % (song.seektable.seekpoints if song.seektable else None))
    lines.append("streaminfo %r" % (song.info.pprint(),))
    at = 4
    while True:
        last, kind, size = data[at] & 0x80, data[at] & 0x7F, int.from_bytes(data[at + 1:at + 4], "big")
        at += 4 + size
        if last:
            break
    lines.append("audio " + hashlib.md5(data[at:]).hexdigest())
    return lines


def dump(path):
    data = open(path, "rb").read()
    kind = {".mp3": dump_mp3, ".ogg": dump_ogg, ".flac": dump_flac}[os.path.splitext(path)[1]]
    print("\n".join(kind(path, data)))


def title(path):
    song = mutagen.File(path)
    print(song.tags["TIT2"].text[0] if path.endswith(".mp3") else song.tags["title"][0])


def le32(value):
    return struct.pack("<I", value)


def ape_tag():
    """An APEv2 tag with its header and footer."""
    items = b""
    for key, value in ((b"Artist", b"APE Artist"), (b"REPLAYGAIN_TRACK_GAIN", b"-3.20 dB")):
        items += le32(len(value)) + le32(0) + key + b"\0" + value
    size = len(items) + 32
    part = lambda flags: b"APETAGEX" + le32(2000) + le32(size) + le32(2) + le32(flags) + b"\0" * 8
    return part(0xA0000000) + items + part(0x80000000)


def described_comments_tag():
    """An ID3v2.3 tag whose described comments (normalisation, gapless, another language) come first."""
    frames = [("TIT2", text(0, "Old title")), ("TPE1", text(0, "Old Artist")),
              ("COMM", b"\x00engiTunNORM\x00 00000A2B 00000B3C 00001C2D"),
              ("COMM", text(1, "iTunSMPB", " 00000000 00000210 000007A4").replace(b"\x01", b"\x01eng", 1)),
              ("COMM", b"\x00fraNote\x00Un commentaire"),
              ("COMM", b"\x00eng\x00Plain comment"),
              ("TXXX", text(0, "MusicBrainz Album Id", "abc-123")),
              ("APIC", b"\x00image/png\x00\x03cover\x00" + PICTURE)]
    body = b"".join(i.encode() + struct.pack(">IH", len(d), 0) + d for i, d in frames) + b"\x00" * 200
    return b"ID3\x03\x00\x00" + syncsafe(len(body)) + body


def comment_languages_tag():
    """An ID3v2.3 tag with plain comments in two languages and a user's described one between them."""
    frames = [("TIT2", text(0, "Old title")),
              ("COMM", b"\x00eng\x00English comment"),
              ("COMM", b"\x00engNotes\x00A note of mine"),
              ("COMM", text(1, "", "Deutscher Kommentar \u00e4").replace(b"\x01", b"\x01deu", 1))]
    body = b"".join(i.encode() + struct.pack(">IH", len(d), 0) + d for i, d in frames) + b"\x00" * 100
    return b"ID3\x03\x00\x00" + syncsafe(len(body)) + body


def make_mp3(mp3, folder):
    audio = open(mp3, "rb").read()
    v1 = b"TAG" + b"V1 title".ljust(30, b"\0") + b"V1 Artist".ljust(30, b"\0") + b"V1 Album".ljust(30, b"\0") + \
        b"1987" + b"V1 comment".ljust(28, b"\0") + b"\x00\x06\x11"
    songs = [("described-comments.mp3", described_comments_tag() + audio),
             ("id3v1-only.mp3", audio + v1),
             ("ape-id3v1.mp3", audio + ape_tag() + v1),
             ("comment-languages.mp3", comment_languages_tag() + audio + v1)]
    names = []
    for name, data in songs:
        path = os.path.join(folder, name)
        open(path, "wb").write(data)
        names.append(path)
    print("\n".join(names))


def fields(path):
    """What mutagen reads: an ID3v2 frame, else the ID3v1 field; the comments without a description, in
    whatever language, else the ID3v1 comment."""
    try:
        tags = mutagen.id3.ID3(path)
    except mutagen.id3.ID3NoHeaderError:
        tags = mutagen.id3.ID3()
    plain = [f for f in tags.getall("COMM") if f.desc == ""]
    plain = [" / ".join(str(f) for f in plain)] if plain else tags.getall("COMM:ID3v1 Comment:eng")
    values = [("title", tags.get("TIT2")), ("artist", tags.get("TPE1")), ("album", tags.get("TALB")),
              ("year", tags.get("TDRC")), ("track", tags.get("TRCK")),
              ("genre", " / ".join(tags["TCON"].genres) if "TCON" in tags else None),
              ("comment", plain[0] if plain else None)]
    print("\n".join("%s=%s" % (name, value if value is not None else "") for name, value in values))


DIALOG_FRAMES = ("TIT2", "TPE1", "TALB", "TDRC", "TYER", "TRCK", "TCON")


def kept(path):
    data = open(path, "rb").read()
    try:
        tags = mutagen.id3.ID3(path, load_v1=False)
    except mutagen.id3.ID3NoHeaderError:
        tags = mutagen.id3.ID3()
    lines = []
    for frame in sorted(tags.values(), key=lambda f: f.HashKey):
        if frame.FrameID in DIALOG_FRAMES or (frame.FrameID == "COMM" and frame.desc == ""):
            continue
        shown = repr(frame)
        if len(shown) > 200:  # a picture
            shown = "md5 " + hashlib.md5(shown.encode()).hexdigest()
        lines.append(frame.HashKey + " " + shown)
    begin, end = id3_extent(data)
    lines.append("audio " + hashlib.md5(data[begin:end]).hexdigest())
    print("\n".join(lines))


if __name__ == "__main__":
    {"make": lambda: make(*sys.argv[2:6]), "dump": lambda: dump(sys.argv[2]), "title": lambda: title(sys.argv[2]),
     "make-mp3": lambda: make_mp3(*sys.argv[2:4]),
     "fields": lambda: fields(sys.argv[2]),
     "kept": lambda: kept(sys.argv[2])}[
        sys.argv[1]]()
