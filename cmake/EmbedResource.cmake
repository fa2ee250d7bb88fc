# quorix_embed_resource(<target> TYPE <type name or number> ID <number or name> FILE <file>)
# Compiles the file's bytes into <target> and registers them at start-up as
# the program resource of that type and id (FindResource / LoadResource).
# The target must be linked whole (WHOLE_ARCHIVE): nothing refers to the
# registration by name.
set(QUORIX_EMBED_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/EmbedResourceScript.cmake)

function(quorix_embed_resource target)
    cmake_parse_arguments(ARG "" "TYPE;ID;FILE" "" ${ARGN})
    get_filename_component(input ${ARG_FILE} ABSOLUTE)
    string(MAKE_C_IDENTIFIER "${ARG_TYPE}_${ARG_ID}" name)
    set(output ${CMAKE_CURRENT_BINARY_DIR}/embedded/${name}.cpp)
    add_custom_command(OUTPUT ${output}
        COMMAND ${CMAKE_COMMAND} -DINPUT=${input} -DOUTPUT=${output} -DTYPE=${ARG_TYPE} -DID=${ARG_ID}
                -P ${QUORIX_EMBED_SCRIPT}
        DEPENDS ${input} ${QUORIX_EMBED_SCRIPT}
        COMMENT "Embedding resource ${ARG_TYPE} ${ARG_ID}"
        VERBATIM)
    target_sources(${target} PRIVATE ${output})
endfunction()
