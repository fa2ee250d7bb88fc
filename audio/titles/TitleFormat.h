#pragma once
// The title-formatting language: literal text, %fields and $functions, which
// CSong::TitleFormat_Format interprets per song. These are the free functions
// the editors and the interpreter share.

#include <memory>
#include <string>
#include <vector>

#include "platform/mfc/values/String.h"

// Bracketed error texts that take the place of a whole title.
inline constexpr const char* TITLEFORMAT_ERROR_NOFIELDS = "[Syntax Error: No Fields]";
inline constexpr const char* TITLEFORMAT_ERROR_UNBALANCED = "[Syntax Error: Unbalanced brackets and commandsigns]";

// The twelve field names in substitution order; "$filepath" has no plain value.
inline constexpr int TITLEFORMAT_FIELD_COUNT = 12;
extern const char* const TITLEFORMAT_FIELDS[TITLEFORMAT_FIELD_COUNT];

// Marker characters of the interpreter: where a deeper segment's value goes,
// where a deeper segment ends, and "(", ")", "," inside values of inner calls.
inline constexpr char TITLEFORMAT_MARK_INSERT = '\x01';
inline constexpr char TITLEFORMAT_MARK_END = '\x02';
inline constexpr char TITLEFORMAT_MARK_OPEN = '\x03';
inline constexpr char TITLEFORMAT_MARK_CLOSE = '\x04';
inline constexpr char TITLEFORMAT_MARK_COMMA = '\x05';

enum class TitleFormatVerdict { Okay, NoFields, Unbalanced };

// What the syntax cache keeps per format text: the verdict and, for an
// accepted format without "$", the format cut at its fields, so that titles
// of a whole playlist are made in one pass each.
struct TitleFormatSyntax {
    TitleFormatVerdict verdict = TitleFormatVerdict::NoFields;
    std::vector<std::string> literals;  // the texts before, between and after the fields
    std::vector<int> fields;            // indexes into TITLEFORMAT_FIELDS
    std::string placeholder;            // the format with every field as "<?>"
    // Every "%" starts a field: substituting in one pass then equals
    // substituting field by field, as long as no value holds a "%".
    bool onePass = false;
};

// True when the format may be stored; otherwise *error (when given) receives
// the bracketed error text. Verdicts are cached per format text for the run.
bool TitleFormat_CheckSyntax(const CString& format, CString* error = nullptr);
// The cached entry of the format; never null.
std::shared_ptr<const TitleFormatSyntax> TitleFormat_GetSyntax(const CString& format);
// The bracketed error text of a verdict other than Okay.
const char* TitleFormat_ErrorText(TitleFormatVerdict verdict);
// The verdict without the cache.
TitleFormatVerdict TitleFormat_Verdict(const CString& format);
// The format with markers 1 and 2 removed and then put in again before every
// character where the nesting depth rises (1) or falls (2): for the formatter editor.
CString TitleFormat_Tokenize(const CString& format);
// The nesting depth the layer split gives each character: "$" opens a level,
// ")" still belongs to the level it closes.
void TitleFormat_Depths(const CString& format, std::vector<int>& depths);
// The format without markers 1 and 2.
CString TitleFormat_StripMarkers(const CString& format);
