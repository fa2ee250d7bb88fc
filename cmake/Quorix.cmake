# Helpers that keep the per-folder build files short.

set(QUORIX_WARNINGS -Wall -Wextra)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    # GCC 12 warns inside its own std::string when "literal" + string is inlined at -O2.
    list(APPEND QUORIX_WARNINGS -Wno-restrict)
endif()

# quorix_library(<target> [ALLOW_EMPTY] [DEPS <targets...>] [SUBDIRS <folders...>] [SOURCES <extra files...>] [EXCLUDE <files...>])
# Builds every .cpp of the calling folder (and of the sub-folders named by SUBDIRS),
# but those named by EXCLUDE, into a static library; headers are included from the
# source root. ALLOW_EMPTY: a folder without code yet is an interface library.
function(quorix_library target)
    cmake_parse_arguments(ARG "ALLOW_EMPTY" "" "DEPS;SUBDIRS;SOURCES;EXCLUDE" ${ARGN})
    set(globs ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    foreach(sub IN LISTS ARG_SUBDIRS)
        list(APPEND globs ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.cpp)
    endforeach()
    file(GLOB sources CONFIGURE_DEPENDS ${globs})
    foreach(excluded IN LISTS ARG_EXCLUDE)
        list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${excluded})
    endforeach()
    if(ARG_ALLOW_EMPTY AND NOT sources AND NOT ARG_SOURCES)
        # A folder laid out before its code lands: callers link it already.
        add_library(${target} INTERFACE)
        target_include_directories(${target} INTERFACE ${CMAKE_SOURCE_DIR})
        target_link_libraries(${target} INTERFACE ${ARG_DEPS})
        return()
    endif()
    add_library(${target} STATIC ${sources} ${ARG_SOURCES})
    target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
    target_compile_options(${target} PRIVATE ${QUORIX_WARNINGS})
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
    quorix_register_library(${target})
endfunction()

# quorix_test(<target> [SERIAL] [TIMEOUT <seconds>] [DEPS <targets...>] [SUBDIRS <folders...>])
# One test program per test folder: every *_test.cpp of the calling folder and
# of the sub-folders named by SUBDIRS.
# SERIAL keeps the program's tests from running beside others: for tests that
# follow real playback time, which a loaded machine would stretch.
# TIMEOUT (300 s unless given, three times that under ThreadSanitizer) bounds
# each test.
function(quorix_test target)
    cmake_parse_arguments(ARG "SERIAL" "TIMEOUT" "DEPS;SUBDIRS" ${ARGN})
    set(timeout 300)
    if(ARG_TIMEOUT)
        set(timeout ${ARG_TIMEOUT})
    endif()
    # Code under ThreadSanitizer runs several times slower.
    if(QUORIX_TSAN)
        math(EXPR timeout "${timeout} * 3")
    endif()
    set(serial FALSE)
    if(ARG_SERIAL)
        set(serial TRUE)
    endif()
    set(globs ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
    foreach(sub IN LISTS ARG_SUBDIRS)
        list(APPEND globs ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*_test.cpp)
    endforeach()
    file(GLOB sources CONFIGURE_DEPENDS ${globs})
    add_executable(${target} ${sources})
    target_compile_options(${target} PRIVATE ${QUORIX_WARNINGS})
    target_link_libraries(${target} PRIVATE ${ARG_DEPS} quorix_test_main)
    # One variable to a property: the discovery splits a list given to one,
    # and the part after the first would be lost.
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
        PROPERTIES TIMEOUT ${timeout} RUN_SERIAL ${serial} LABELS ${target}
        ENVIRONMENT "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0"
        ENVIRONMENT_MODIFICATION "TSAN_OPTIONS=set:suppressions=${CMAKE_SOURCE_DIR}/tests/tsan.supp:second_deadlock_stack=1")
endfunction()

# Every library registers itself so that benchmarks and fuzz targets can link the lot.
function(quorix_register_library target)
    set_property(GLOBAL APPEND PROPERTY QUORIX_LIBRARIES ${target})
endfunction()
