# Writes OUTPUT: a C++ file holding the bytes of INPUT that registers them as
# the resource TYPE / ID when the program starts.
file(READ ${INPUT} hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){24})" "\\1\n" bytes "${bytes}")
if(ID MATCHES "^[0-9]+$")
    set(name "MAKEINTRESOURCE(${ID})")
else()
    set(name "\"${ID}\"")
endif()
# A numbered type (2 for bitmaps) is a number, as the id is.
if(TYPE MATCHES "^[0-9]+$")
    set(type "MAKEINTRESOURCE(${TYPE})")
else()
    set(type "\"${TYPE}\"")
endif()
file(WRITE ${OUTPUT}.tmp
"// Generated from ${INPUT}.
#include \"platform/win32/gdi/GdiResource.h\"

namespace {

// A zero byte follows the data, so that texts end as C strings too.
const unsigned char kData[] = {
${bytes}0x00};

[[maybe_unused]] const bool kRegistered =
    (quorix::gdi::RegisterResource(${type}, ${name}, kData, ${size}), true);

}  // namespace
")
file(RENAME ${OUTPUT}.tmp ${OUTPUT})
