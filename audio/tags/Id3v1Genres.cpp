/*
 * Turns genre numbers into names with one table lookup behind two functions that differ in how
 * they treat numbers outside the table. GetId3v1GenreName gives an empty text for them, which
 * ParseId3v1Tag stores for an unlisted genre byte. GetGenreNameOrUnknown serves ID3v2 content
 * types such as "(17)" and tells an unlisted number from no genre at all.
 */
#include "audio/tags/Id3v1Genres.h"

namespace {

// The position is the genre number, so "Rock" at index 17 answers for 17; inserting or sorting
// names would rename the genres of existing files. A name too many does not compile, but one too
// few would leave a null pointer that breaks the conversion to std::string.
constexpr const char* kNames[kId3v1GenreCount] = {
    "Blues", "Classic Rock", "Country", "Dance", "Disco", "Funk", "Grunge", "Hip-Hop", "Jazz", "Metal",
    "New Age", "Oldies", "Other", "Pop", "R&B", "Rap", "Reggae", "Rock", "Techno", "Industrial",
    "Alternative", "Ska", "Death Metal", "Pranks", "Soundtrack", "Euro-Techno", "Ambient", "Trip-Hop", "Vocal",
    "Jazz+Funk", "Fusion", "Trance", "Classical", "Instrumental", "Acid", "House", "Game", "Sound Clip", "Gospel",
    "Noise", "Altern Rock", "Bass", "Soul", "Punk", "Space", "Meditative", "Instrumental Pop",
    "Instrumental Rock", "Ethnic", "Gothic", "Darkwave", "Techno-Industrial", "Electronic", "Pop-Folk",
    "Eurodance", "Dream", "Southern Rock", "Comedy", "Cult", "Gangsta", "Top 40", "Christian Rap", "Pop-Funk",
    "Jungle", "Native American", "Cabaret", "New Wave", "Psychadelic", "Rave", "Showtunes", "Trailer", "Lo-Fi",
    "Tribal", "Acid Punk", "Acid Jazz", "Polka", "Retro", "Musical", "Rock & Roll", "Hard Rock", "Folk",
    "Folk-Rock", "National Folk", "Fast Fusion", "Swing", "Bebob", "Latin", "Revival", "Celtic", "Bluegrass",
    "Avantgarde", "Gothic Rock", "Progressive Rock", "Psychedelic Rock", "Symphonic Rock", "Slow Rock",
    "Big Band", "Chorus", "Easy Listening", "Acoustic", "Humour", "Speech", "Chanson", "Opera", "Chamber Music",
    "Sonata", "Symphony", "Booty Bass", "Primus", "Porn Groove", "Satire", "Slow Jam", "Club", "Tango", "Samba",
    "Folklore", "Ballad", "Power Ballad", "Rhythmic Soul", "Freestyle", "Duet", "Punk Rock", "Drum Solo",
    "A Capella", "Euro-House", "Dance Hall", "Goa", "Drum & Bass", "Club-House", "Hardcore", "Terror", "Indie",
    "BritPop", "Negerpunk", "Polsk Punk", "Beat", "Christian Gangsta Rap", "Heavy Metal", "Black Metal",
    "Crossover", "Contemporary Christian", "Christian Rock", "Merengue", "Salsa", "Thrash Metal", "Anime", "JPop",
    "Synthpop",
};

}  // namespace

std::string GetId3v1GenreName(int32_t number)
{
    if (number < 0 || number >= kId3v1GenreCount)
        return {};
    return kNames[number];
}

std::string GetGenreNameOrUnknown(int32_t number)
{
    // 255 means no genre, as in Id3v2Frames::GenreNumber, so it gives an empty text, while 200
    // goes on to "Unknown".
    if (number < 0 || number >= 255)
        return {};
    if (number >= kId3v1GenreCount)
        return "Unknown";
    return kNames[number];
}
