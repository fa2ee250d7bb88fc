#!/usr/bin/python3
"""Ogg and FLAC songs whose Vorbis comments other programs wrote awkwardly, for the round trip
of every field the song information dialog edits, and what mutagen reads in them.

make OGG FLAC FOLDER  writes the songs beside the untagged ones and prints their names.
fields FILE           prints the edited fields, one "name=values" a line (values joined by "|").
rest FILE             prints everything but the edited fields: the vendor, the other comments,
                      the pictures, the bytes of ID3 tags around the stream and a digest of its audio.
"""

import hashlib
import os
import struct
import sys

import mutagen.flac
import mutagen.oggvorbis

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tag_corpus import dump_ogg, id3_tag, id3v1, run  # noqa: E402

REPEATED = ["TITLE=Old one", "ARTIST=First", "Title=Old two", "ARTIST=Second", "ALBUM=A", "ALBUM=B",
            "DATE=1999", "DATE=2000", "GENRE=Pop", "GENRE=Jazz", "TRACKNUMBER=1", "TRACKNUMBER=2",
            "REPLAYGAIN_TRACK_GAIN=-3.20 dB", "MY_OWN_FIELD=kept"]

# The comment names each field is read from, as the program reads them in Ogg and FLAC alike.
FIELDS = {"title": ["title"], "artist": ["artist"], "album": ["album"], "year": ["date"],
          "track": ["tracknumber"], "genre": ["genre"], "comment": ["comment", "description"]}


def tag_ogg(source, path, comments):
    run("cp", source, path)
    listing = path + ".txt"
    open(listing, "w").write("\n".join(comments) + "\n")
    run("vorbiscomment", "-w", "-R", "-c", listing, path)
    os.remove(listing)


def tag_flac(source, path, comments):
    run("cp", source, path)
    run("metaflac", "--remove-all-tags", *["--set-tag=" + c for c in comments], path)


def flac_blocks(data):
    """(type, offset of the body, length) of each metadata block, after an ID3v2 tag if any."""
    at = data.find(b"fLaC") + 4
    blocks = []
    while True:
        last, kind, size = data[at] & 0x80, data[at] & 0x7F, int.from_bytes(data[at + 1:at + 4], "big")
        blocks.append((kind, at + 4, size))
        at += 4 + size
        if last:
            return blocks


def make(ogg, flac, folder):
    names = []

    def name(file):
        names.append(os.path.join(folder, file))
        return names[-1]

    tag_ogg(ogg, name("repeated.ogg"), REPEATED + ["COMMENT=c", "DESCRIPTION=d"])
    vendor = name("vendor-nul.ogg")
    tag_ogg(ogg, vendor, ["TITLE=Old", "ARTIST=Band", "MY_OWN_FIELD=kept"])
    song = mutagen.oggvorbis.OggVorbis(vendor)
    song.tags.vendor = "Xiph.Org\x00hidden vendor"
    song.save()

    tag_flac(flac, name("repeated.flac"), REPEATED + ["DESCRIPTION=c", "DESCRIPTION=d", "PERFORMER=Player"])
    v1 = name("id3v1.flac")
    tag_flac(flac, v1, ["TITLE=Own title", "MY_OWN_FIELD=kept"])
    open(v1, "ab").write(id3v1(b"V1 title"))
    # COMMENT, as most taggers write it, with an ID3v1 comment behind it.
    comment = name("comment.flac")
    tag_flac(flac, comment, ["TITLE=Old", "COMMENT=Tagged elsewhere", "MY_OWN_FIELD=kept"])
    open(comment, "ab").write(id3v1(b"V1 title"))
    v2 = name("id3v2.flac")
    tag_flac(flac, v2, ["TRACKNUMBER=5", "MY_OWN_FIELD=kept"])
    data = open(v2, "rb").read()
    open(v2, "wb").write(id3_tag(3) + data)

    damaged = name("damaged.flac")
    tag_flac(flac, damaged, ["TITLE=Old"] + ["FIELD%d=value %d" % (i, i) for i in range(12)])
    data = bytearray(open(damaged, "rb").read())
    body = next(offset for kind, offset, _ in flac_blocks(data) if kind == 4)
    vendor_length = struct.unpack("<I", data[body:body + 4])[0]
    first = body + 4 + vendor_length + 4
    second = first + 4 + struct.unpack("<I", data[first:first + 4])[0]
    # The second entry claims more bytes than the block holds.
    data[second:second + 4] = struct.pack("<I", 0x10000)
    open(damaged, "wb").write(data)
    print("\n".join(names))


def tags_of(path):
    song = mutagen.File(path)
    return song, ([(k.lower(), v) for k, v in song.tags] if song.tags is not None else [])


def fields(path):
    song, tags = tags_of(path)
    for field, keys in FIELDS.items():
        print("%s=%s" % (field, "|".join(v for k, v in tags if k in keys)))


def rest(path):
    song, tags = tags_of(path)
    edited = {k for keys in FIELDS.values() for k in keys}
    data = open(path, "rb").read()
    lines = ["vendor %r" % song.tags.vendor]
    lines += ["%s=%s" % (k, v) for k, v in tags if k not in edited]
    if path.endswith(".ogg"):
        lines += [line for line in dump_ogg(path, data) if line.startswith("audio pages")]
    else:
        for picture in song.pictures:
            lines.append("picture %d %s %s" % (picture.type, picture.mime, hashlib.md5(picture.data).hexdigest()))
        lines.append("streaminfo %r" % (song.info.pprint(),))
        lines.append("before the stream " + hashlib.md5(data[:data.find(b"fLaC")]).hexdigest())
        kind, offset, size = flac_blocks(data)[-1]
        lines.append("audio " + hashlib.md5(data[offset + size:]).hexdigest())
    print("\n".join(lines))


if __name__ == "__main__":
    {"make": lambda: make(*sys.argv[2:5]), "fields": lambda: fields(sys.argv[2]), "rest": lambda: rest(sys.argv[2])}[
        sys.argv[1]]()
