# Every folder of the program is a room with its own library. Its headers are reached as
# "<folder>/<name>.h" through a door made for that library alone (a link in the build tree),
# so a file can include another room's header only when its own library links that room's
# library: an include that the library graph does not allow fails to compile.
function(calc_room target folder)
    set(door ${CMAKE_BINARY_DIR}/rooms/${target})
    get_filename_component(hall ${door}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${hall})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${door}/${folder} SYMBOLIC)
    get_target_property(kind ${target} TYPE)
    if(kind STREQUAL "INTERFACE_LIBRARY")
        target_include_directories(${target} INTERFACE ${door})
    else()
        target_include_directories(${target} PUBLIC ${door})
    endif()
endfunction()

# A room's files name the folder of every header of the program they include, and never
# climb out of their folder with "..": the doors above are the only way in.
function(calc_check_includes)
    foreach(folder ${ARGN})
        file(GLOB_RECURSE files ${PROJECT_SOURCE_DIR}/${folder}/*.h ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)
        foreach(file ${files})
            file(STRINGS ${file} bad REGEX "^[ \t]*#[ \t]*include[ \t]*\"([^/\"]*|[^\"]*\\.\\.[^\"]*)\"")
            if(bad)
                message(FATAL_ERROR "${file}: include a header of the program by its folder: ${bad}")
            endif()
        endforeach()
    endforeach()
endfunction()
