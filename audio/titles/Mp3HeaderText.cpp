/*
 * Turns fields of an MPEG frame header into display texts. Each function first deals with a null
 * header, reads its field as a plain number through Raw and lets Named pick from a list that
 * begins at the field's lowest listed enumerator. The lists therefore depend on the numeric order
 * of id3lib's enumerations.
 */
#include "audio/titles/Mp3HeaderText.h"

#include <cstring>
#include <initializer_list>

#include "audio/titles/TechnicalText.h"

namespace {

// The enumerations are read as the 32-bit numbers they are stored as, so that
// a value outside the enumeration gives the "unknown" text rather than
// undefined behaviour.
template <class Field>
int Raw(const Field& field)
{
    // Stops the build if an enumeration is not int-sized, since the copy below would then read the
    // wrong number of bytes.
    static_assert(sizeof(Field) == sizeof(int));
    int value;
    std::memcpy(&value, &field, sizeof value);
    return value;
}

// The text of value within first..first+count-1, else the "unknown" text.
CString Named(int value, int first, std::initializer_list<const char*> names)
{
    const int index = value - first;
    if (index < 0 || index >= static_cast<int>(names.size()))
        return TechnicalText_Unknown();
    const char* name = names.begin()[index];
    // A null entry marks a known value that reads as "none", unlike an index outside the list.
    return name ? CString(name) : TechnicalText_None();
}

}  // namespace

CString Mp3Header_VersionLayerText(const Mp3_Headerinfo* header)
{
    // Either field being FALSE makes the whole text one "unknown" instead of a half-known pair.
    if (!header || Raw(header->version) == MPEGVERSION_FALSE || Raw(header->layer) == MPEGLAYER_FALSE)
        return TechnicalText_Unknown();
    const int versionCode = Raw(header->version);
    const bool knownVersion = versionCode >= MPEGVERSION_2_5 && versionCode <= MPEGVERSION_1;
    // Each branch ends in a space, so the layer name can follow directly.
    const CString version = knownVersion
        ? Named(versionCode, MPEGVERSION_2_5, {"MPEG 2.5 ", "reserved ", "MPEG 2.0 ", "MPEG 1.0 "})
        : TechnicalText_Unknown() + " ";
    return version + Named(Raw(header->layer), MPEGLAYER_UNDEFINED, {"undefined", "Layer III", "Layer II", "Layer I"});
}

CString Mp3Header_ChannelModeText(const Mp3_Headerinfo* header)
{
    if (!header)
        return TechnicalText_Unknown();
    return Named(Raw(header->channelmode), MP3CHANNELMODE_STEREO,
                 {"Stereo", "Joint Stereo", "Dual Channel", "Single Channel"});
}

CString Mp3Header_EmphasisText(const Mp3_Headerinfo* header)
{
    if (!header)
        return TechnicalText_Unknown();
    return Named(Raw(header->emphasis), MP3EMPHASIS_NONE, {nullptr, "50-15 ms", "reserved", "CCIT J17"});
}

CString Mp3Header_CrcText(const Mp3_Headerinfo* header)
{
    if (!header)
        return TechnicalText_Unknown();
    // A value two above MP3CRC_ERROR_SIZE meets the null entry and gives the "none" text.
    return Named(Raw(header->crc), MP3CRC_ERROR_SIZE, {"size error", "mismatch", nullptr, "okay"});
}
