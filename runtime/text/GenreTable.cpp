/*
 * Keeps the genres twice: a constant array in number order, and a changeable copy sorted by
 * display name behind a mutex. Tag-name lookups read the constant array and need no lock, while
 * display names, table copies and translation go through the one shared copy and take it. A
 * translation collects its new names first, then stores them and sorts again under a single lock,
 * so a reader sees either the old names in the old order or the new names in the new order.
 */
#include "runtime/text/GenreTable.h"

#include <algorithm>
#include <array>
#include <mutex>

namespace {

// Holds plain pointers to literals so that the array can be constexpr; GenreRecord is the
// counterpart whose display name can change.
struct GenreRow {
    // Must equal the row's index in kGenres, because GetGenreTagName uses the number as an index.
    // TranslateGenreTable also needs it to lie below kGenreCount.
    int32_t number;
    // Compared by GetGenreNumberOfTagName, so changing a spelling here changes which texts are
    // recognised.
    const char* tagName;
    const char* languageKey;
    // Only the starting value; after a translation the record's name counts and this one is no
    // longer read.
    const char* displayName;
};

// Tag names are those written into files; display names differ in a few rows.
constexpr GenreRow kGenres[kGenreCount] = {
    {0, "Blues", "Blues", "Blues"},
    {1, "Classic Rock", "ClassicRock", "Classic Rock"},
    {2, "Country", "Country", "Country"},
    {3, "Dance", "Dance", "Dance"},
    {4, "Disco", "Disco", "Disco"},
    {5, "Funk", "Funk", "Funk"},
    {6, "Grunge", "Grunge", "Grunge"},
    {7, "Hip-Hop", "HipHop", "Hip-Hop"},
    {8, "Jazz", "Jazz", "Jazz"},
    {9, "Metal", "Metal", "Metal"},
    {10, "New Age", "NewAge", "New Age"},
    {11, "Oldies", "Oldies", "Oldies"},
    {12, "Other", "Other", "Other"},
    {13, "Pop", "Pop", "Pop"},
    {14, "R&B", "RAndB", "R & B"},
    {15, "Rap", "Rap", "Rap"},
    {16, "Reggae", "Reggae", "Reggae"},
    {17, "Rock", "Rock", "Rock"},
    {18, "Techno", "Techno", "Techno"},
    {19, "Industrial", "Industrial", "Industrial"},
    {20, "Alternative", "Alternative", "Alternative"},
    {21, "Ska", "Ska", "Ska"},
    {22, "Death Metal", "DeathMetal", "Death Metal"},
    {23, "Pranks", "Pranks", "Pranks"},
    {24, "Soundtrack", "Soundtrack", "Soundtrack"},
    {25, "Euro-Techno", "EuroTechno", "Euro-Techno"},
    {26, "Ambient", "Ambient", "Ambient"},
    {27, "Trip-Hop", "TripHop", "Trip-Hop"},
    {28, "Vocal", "Vocal", "Vocal"},
    {29, "Jazz+Funk", "JazzAndFunk", "Jazz & Funk"},
    {30, "Fusion", "Fusion", "Fusion"},
    {31, "Trance", "Trance", "Trance"},
    {32, "Classical", "Classical", "Classical"},
    {33, "Instrumental", "Instrumental", "Instrumental"},
    {34, "Acid", "Acid", "Acid"},
    {35, "House", "House", "House"},
    {36, "Game", "Game", "Game"},
    {37, "Sound Clip", "SoundClip", "Sound Clip"},
    {38, "Gospel", "Gospel", "Gospel"},
    {39, "Noise", "Noise", "Noise"},
    {40, "AlternRock", "AlternRock", "Altern Rock"},
    {41, "Bass", "Bass", "Bass"},
    {42, "Soul", "Soul", "Soul"},
    {43, "Punk", "Punk", "Punk"},
    {44, "Space", "Space", "Space"},
    {45, "Meditative", "Meditative", "Meditative"},
    {46, "Instrumental Pop", "InstrumentalPop", "Instrumental Pop"},
    {47, "Instrumental Rock", "InstrumentalRock", "Instrumental Rock"},
    {48, "Ethnic", "Ethnic", "Ethnic"},
    {49, "Gothic", "Gothic", "Gothic"},
    {50, "Darkwave", "Darkwave", "Darkwave"},
    {51, "Techno-Industrial", "TechnoIndustrial", "Techno-Industrial"},
    {52, "Electronic", "Electronic", "Electronic"},
    {53, "Pop-Folk", "PopFolk", "Pop-Folk"},
    {54, "Eurodance", "Eurodance", "Eurodance"},
    {55, "Dream", "Dream", "Dream"},
    {56, "Southern Rock", "SouthernRock", "Southern Rock"},
    {57, "Comedy", "Comedy", "Comedy"},
    {58, "Cult", "Cult", "Cult"},
    {59, "Gangsta", "Gangsta", "Gangsta"},
    {60, "Top 40", "Top40", "Top 40"},
    {61, "Christian Rap", "ChristianRap", "Christian Rap"},
    {62, "Pop/Funk", "PopFunk", "Pop-Funk"},
    {63, "Jungle", "Jungle", "Jungle"},
    {64, "Native American", "NativeAmerican", "Native American"},
    {65, "Cabaret", "Cabaret", "Cabaret"},
    {66, "New Wave", "NewWave", "New Wave"},
    {67, "Psychadelic", "Psychadelic", "Psychadelic"},
    {68, "Rave", "Rave", "Rave"},
    {69, "Showtunes", "Showtunes", "Showtunes"},
    {70, "Trailer", "Trailer", "Trailer"},
    {71, "Lo-Fi", "LoFi", "Lo-Fi"},
    {72, "Tribal", "Tribal", "Tribal"},
    {73, "Acid Punk", "AcidPunk", "Acid Punk"},
    {74, "Acid Jazz", "AcidJazz", "Acid Jazz"},
    {75, "Polka", "Polka", "Polka"},
    {76, "Retro", "Retro", "Retro"},
    {77, "Musical", "Musical", "Musical"},
    {78, "Rock & Roll", "RockAndRoll", "Rock & Roll"},
    {79, "Hard Rock", "HardRock", "Hard Rock"},
    {80, "Folk", "Folk", "Folk"},
    {81, "Folk-Rock", "FolkRock", "Folk-Rock"},
    {82, "National Folk", "NationalFolk", "National Folk"},
    {83, "Swing", "Swing", "Swing"},
    {84, "Fast Fusion", "FastFusion", "Fast Fusion"},
    {85, "Bebob", "Bebob", "Bebob"},
    {86, "Latin", "Latin", "Latin"},
    {87, "Revival", "Revival", "Revival"},
    {88, "Celtic", "Celtic", "Celtic"},
    {89, "Bluegrass", "Bluegrass", "Bluegrass"},
    {90, "Avantgarde", "Avantgarde", "Avantgarde"},
    {91, "Gothic Rock", "GothicRock", "Gothic Rock"},
    {92, "Progressive Rock", "ProgressiveRock", "Progressive Rock"},
    {93, "Psychedelic Rock", "PsychedelicRock", "Psychedelic Rock"},
    {94, "Symphonic Rock", "SymphonicRock", "Symphonic Rock"},
    {95, "Slow Rock", "SlowRock", "Slow Rock"},
    {96, "Big Band", "BigBand", "Big Band"},
    {97, "Chorus", "Chorus", "Chorus"},
    {98, "Easy Listening", "EasyListening", "Easy Listening"},
    {99, "Acoustic", "Acoustic", "Acoustic"},
    {100, "Humour", "Humour", "Humour"},
    {101, "Speech", "Speech", "Speech"},
    {102, "Chanson", "Chanson", "Chanson"},
    {103, "Opera", "Opera", "Opera"},
    {104, "Chamber Music", "ChamberMusic", "Chamber Music"},
    {105, "Sonata", "Sonata", "Sonata"},
    {106, "Symphony", "Symphony", "Symphony"},
    {107, "Booty Bass", "BootyBass", "Booty Bass"},
    {108, "Primus", "Primus", "Primus"},
    {109, "Porn Groove", "PornGroove", "Porn Groove"},
    {110, "Satire", "Satire", "Satire"},
    {111, "Slow Jam", "SlowJam", "Slow Jam"},
    {112, "Club", "Club", "Club"},
    {113, "Tango", "Tango", "Tango"},
    {114, "Samba", "Samba", "Samba"},
    {115, "Folklore", "Folklore", "Folklore"},
    {116, "Ballad", "Ballad", "Ballad"},
    {117, "Power Ballad", "PowerBallad", "Power Ballad"},
    {118, "Rhythmic Soul", "RhythmicSoul", "Rhythmic Soul"},
    {119, "Freestyle", "Freestyle", "Freestyle"},
    {120, "Duet", "Duet", "Duet"},
    {121, "Punk Rock", "PunkRock", "Punk Rock"},
    {122, "Drum Solo", "DrumAndSolo", "Drum & Solo"},
    {123, "A capella", "ACapella", "A Capella"},
    {124, "Euro-House", "EuroHouse", "Euro-House"},
    {125, "Dance Hall", "DanceHall", "Dance Hall"},
    {126, "Goa", "Goa", "Goa"},
    {127, "Drum & Bass", "DrumAndBass", "Drum & Bass"},
    {128, "Club-House", "ClubHouse", "Club-House"},
    {129, "Hardcore", "Hardcore", "Hardcore"},
    {130, "Terror", "Terror", "Terror"},
    {131, "Indie", "Indie", "Indie"},
    {132, "Britpop", "BritPop", "BritPop"},
    {133, "Afro-Punk", "AfroPunk", "Afro-Punk"},
    {134, "Polsk Punk", "PolskPunk", "Polsk Punk"},
    {135, "Beat", "Beat", "Beat"},
    {136, "Christian Gangsta Rap", "ChristianGangstaRap", "Christian Gangsta Rap"},
    {137, "Heavy Metal", "HeavyMetal", "Heavy Metal"},
    {138, "Black Metal", "BlackMetal", "Black Metal"},
    {139, "Crossover", "Crossover", "Crossover"},
    {140, "Contemporary Christian", "ContemporaryChristian", "Contemporary Christian"},
    {141, "Christian Rock", "ChristianRock", "Christian Rock"},
    {142, "Merengue", "Merengue", "Merengue"},
    {143, "Salsa", "Salsa", "Salsa"},
    {144, "Trash Metal", "TrashMetal", "Trash Metal"},
    {145, "Anime", "Anime", "Anime"},
    {146, "JPop", "JPop", "JPop"},
    {147, "Synthpop", "Synthpop", "Synthpop"},
};

// The changeable copy of the genres. It does not lock by itself: whoever calls Records or Sort
// holds the lock for as long as the records are in use. The constructor needs none, since no other
// thread can reach the table yet.
class Table {
public:
    Table()
    {
        // The two key pointers are copied as they are; they point to string literals and so stay
        // valid for the whole run.
        for (const GenreRow& row : kGenres)
            m_Records.push_back({row.number, row.tagName, row.languageKey, row.displayName});
        Sort();
    }

    // Public so that a caller can hold it across several steps, such as renaming and sorting.
    std::mutex lock;

    std::vector<GenreRecord>& Records() { return m_Records; }

    // Names that differ only in case count as equal and keep their previous relative order, which
    // is number order for the first sort and the former display order after that.
    void Sort()
    {
        std::stable_sort(m_Records.begin(), m_Records.end(), [](const GenreRecord& a, const GenreRecord& b) {
            return a.displayName.CompareNoCase(b.displayName) < 0;
        });
    }

private:
    // Holds one record per genre and never grows or shrinks after construction. A record's
    // position follows its display name, so finding a number takes a search.
    std::vector<GenreRecord> m_Records;
};

Table& TheTable()
{
    // Built on first use. C++ runs the initialisation of a local static once even when several
    // threads arrive together.
    static Table table;
    return table;
}

// Shortens to at most maxBytes. With a limit of 64 and a two-byte character at offsets 63 and 64,
// the byte at 64 is a continuation byte, so the cut moves to 63 and the whole character is
// dropped.
CString CutAtCharacter(const CString& text, int maxBytes)
{
    // Besides sparing short texts, this guarantees that text[maxBytes] exists for the loop below.
    if (text.GetLength() <= maxBytes)
        return text;
    // Points at the first byte to be dropped, not the last one kept; if that byte starts a
    // character, the cut is already right.
    int end = maxBytes;
    // Step back over UTF-8 continuation bytes so no character is split.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.Left(end);
}

}  // namespace

CString GetGenreName(int32_t number)
{
    // Bad numbers are answered before the table is touched, so they neither build it nor wait for
    // the lock.
    if (number < 0 || number >= kGenreCount)
        return CString();
    Table& table = TheTable();
    std::lock_guard guard(table.lock);
    for (const GenreRecord& record : table.Records()) {
        // The name is copied into the result before the guard is released, so a translation on
        // another thread cannot change it midway.
        if (record.number == number)
            return record.displayName;
    }
    return CString();
}

CString GetGenreTagName(int32_t number)
{
    // The rows are in number order and the tag names never change.
    if (number < 0 || number >= kGenreCount)
        return CString();
    return kGenres[number].tagName;
}

int32_t GetGenreNumberOfTagName(const CString& text)
{
    // Only case is forgiven: "hip-hop" finds 7, but "Hip Hop" matches no row.
    for (const GenreRow& row : kGenres)
        if (text.CompareNoCase(row.tagName) == 0)
            return row.number;
    // 255 lies outside the table, so both name lookups answer it with an empty string.
    return 255;
}

std::vector<GenreRecord> GetGenreTable()
{
    Table& table = TheTable();
    std::lock_guard guard(table.lock);
    // The copy is finished before the guard lets go, so the caller may walk it without a lock.
    // Later translations do not reach it.
    return table.Records();
}

void TranslateGenreTable(const std::function<CString(const char* languageKey)>& translate)
{
    // The language is asked outside the lock; only the table's own change is guarded.
    std::array<CString, kGenreCount> names;
    // The mutex is not recursive, so a callback that looks up a genre would deadlock if the lock
    // were already held. If the callback throws, the table is still unchanged.
    for (const GenreRow& row : kGenres)
        names[static_cast<size_t>(row.number)] = CutAtCharacter(translate(row.languageKey), kGenreDisplayNameMax);
    Table& table = TheTable();
    std::lock_guard guard(table.lock);
    // Matching goes by number, not position: the record numbered 17 gets names[17] wherever
    // sorting has put it.
    for (GenreRecord& record : table.Records())
        record.displayName = names[static_cast<size_t>(record.number)];
    // The new names can break the order, so the sort belongs under the same lock as the renaming.
    table.Sort();
}
