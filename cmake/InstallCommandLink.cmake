# Puts the command `velmora` into the prefix's bin folder: a relative link to the installed program, so that
# the tree works the same below DESTDIR, in a package and at its final place.
# Set before this script: VELMORA_PROGRAM (absolute, or relative to the prefix) and VELMORA_BINDIR.
set(program "${VELMORA_PROGRAM}")
if(NOT IS_ABSOLUTE "${program}")
    set(program "${CMAKE_INSTALL_PREFIX}/${program}")
endif()
set(bin "${CMAKE_INSTALL_PREFIX}/${VELMORA_BINDIR}")
file(RELATIVE_PATH target "${bin}" "${program}")
set(command "$ENV{DESTDIR}${bin}/velmora")
message(STATUS "Installing: ${command} -> ${target}")
file(MAKE_DIRECTORY "$ENV{DESTDIR}${bin}")
file(CREATE_LINK "${target}" "${command}" SYMBOLIC)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${bin}/velmora")
