# Run by cpack on the files it has installed, before it packs them. The program goes in as
# Debian strips it (no symbols, debug information or compilers' notes in .comment and .note);
# its debug information is kept apart, compressed, in tarnwick-calc.debug beside the package,
# which the program names in its .gnu_debuglink. Debuggers find it there, beside the program,
# or under /usr/lib/debug/.build-id by the program's build ID.
set(program ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/bin/tarnwick-calc)
set(debug ${CPACK_PACKAGE_DIRECTORY}/tarnwick-calc.debug)
execute_process(
    COMMAND ${CPACK_OBJCOPY_EXECUTABLE} --only-keep-debug --compress-debug-sections ${program}
            ${debug}
    COMMAND_ERROR_IS_FATAL ANY)
execute_process(
    COMMAND ${CPACK_OBJCOPY_EXECUTABLE} --strip-all --remove-section=.comment
            --remove-section=.note --add-gnu-debuglink=${debug} ${program}
    COMMAND_ERROR_IS_FATAL ANY)
file(CHMOD ${debug} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
