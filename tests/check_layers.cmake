# Checks that dependencies point one way: base <- feeds <- drawing, base <- ui <- alerts <- the other features <- app, and that nothing
# in src/ waits in a nested event loop.
#   cmake -DSOURCE_DIR=... -DBASE_ONLY="exe;..." -DNO_BROWSER="exe;..." -DNO_PLUGINS="exe;..." -P check_layers.cmake
# Every include of a project header must name a folder the including folder may see; nothing outside tests/
# includes a header of tests/ or links the test kit; executables that link only the base library map no
# QtGui, QtWidgets or browser engine; the stand-in maps no widgets or browser engine; the program links none
# of the libraries its plug-ins load on first use.
cmake_minimum_required(VERSION 3.25)

set(allowed_base "base")
set(allowed_feeds "base;feeds") # today's sources: part of the base layer
set(allowed_drawing "base;feeds;drawing") # maps, charts and pages drawn from them: part of the base layer
set(allowed_ui "base;ui")
set(allowed_alerts "base;ui;alerts")
foreach(feature stations quickreport replay reference)
    set(allowed_${feature} "base;feeds;drawing;ui;alerts;${feature}")
endforeach()
set(allowed_live "base;feeds;ui;alerts;live") # the live quake tab reads today's sources
set(allowed_app "base;feeds;drawing;ui;alerts;stations;quickreport;replay;reference;live;app")
set(allowed_plugins "base;feeds;ui;alerts") # their interfaces only: the plug-ins link none of the layers

set(failures "")
file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}/src ${SOURCE_DIR}/src/*.cpp ${SOURCE_DIR}/src/*.h)
foreach(source ${sources})
    string(REGEX MATCH "^[^/]+" layer "${source}")
    if(NOT DEFINED allowed_${layer})
        string(APPEND failures "src/${source}: folder ${layer} is no known layer\n")
        continue()
    endif()
    file(STRINGS ${SOURCE_DIR}/src/${source} includes REGEX "^#include \"[a-z]+/")
    foreach(line ${includes})
        string(REGEX REPLACE "^#include \"([a-z]+)/.*" "\\1" target "${line}")
        if(NOT target IN_LIST allowed_${layer})
            string(APPEND failures "src/${source}: ${layer} may not include ${target}/ (${line})\n")
        endif()
    endforeach()
endforeach()

# Nothing waits in a nested event loop: transfers, pauses and sounds hand back their results from the event
# loop. The only waits left are the modal boxes and dialogs (MessageBoxes), the application's own loop, and
# the repaint before a screen capture, which must show the window without the menu that asked for it.
set(may_wait "ui/MessageBoxes.cpp;app/Application.cpp;stations/PictureSaving.cpp")
foreach(source ${sources})
    if(source IN_LIST may_wait)
        continue()
    endif()
    file(STRINGS ${SOURCE_DIR}/src/${source} waits REGEX "QEventLoop|processEvents|[.>]exec\\(")
    foreach(line ${waits})
        string(STRIP "${line}" line)
        string(APPEND failures "src/${source}: waits in a nested event loop (${line})\n")
    endforeach()
endforeach()

# The tests use the program, the stand-in and the benches, never the other way round. An include from the
# tests names tests/, or a folder of tests/ ("support/X.h": the tests' include folder is tests/ itself), or a
# header found only under tests/. Build folders inside the source folder hold the tests' generated code and
# are skipped.
set(code_pattern "\\.(c|cc|cpp|cxx|h|hh|hpp|hxx|ipp|inl)$")
file(GLOB_RECURSE test_headers RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/tests/*)
list(FILTER test_headers INCLUDE REGEX "${code_pattern}")
file(GLOB top_folders RELATIVE ${SOURCE_DIR} LIST_DIRECTORIES true ${SOURCE_DIR}/*)
set(outside_code "")
set(outside_cmake "")
foreach(folder ${top_folders})
    if(folder STREQUAL "tests" OR folder MATCHES "^\\." OR NOT IS_DIRECTORY ${SOURCE_DIR}/${folder}
            OR EXISTS ${SOURCE_DIR}/${folder}/CMakeCache.txt)
        continue()
    endif()
    file(GLOB_RECURSE found RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/${folder}/*)
    foreach(file ${found})
        if(file MATCHES "${code_pattern}")
            list(APPEND outside_code ${file})
        elseif(file MATCHES "(^|/)CMakeLists\\.txt$|\\.cmake$")
            list(APPEND outside_cmake ${file})
        endif()
    endforeach()
endforeach()
list(APPEND outside_cmake CMakeLists.txt)

# Whether a file of the list ends with /<header>; the first such file in `match`.
function(find_header header files match)
    string(LENGTH "/${header}" tail_length)
    foreach(file ${files})
        string(LENGTH "${file}" length)
        if(length GREATER tail_length)
            math(EXPR start "${length} - ${tail_length}")
            string(SUBSTRING "${file}" ${start} -1 tail)
            if(tail STREQUAL "/${header}")
                set(${match} ${file} PARENT_SCOPE)
                return()
            endif()
        endif()
    endforeach()
    set(${match} "" PARENT_SCOPE)
endfunction()

foreach(source ${outside_code})
    file(STRINGS ${SOURCE_DIR}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
    foreach(line ${includes})
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]*)[\">].*" "\\1" header "${line}")
        string(REGEX REPLACE "^(\\./)+" "" header "${header}")
        if(header MATCHES "(^|/)tests/")
            string(APPEND failures "${source}: outside tests/ but includes a header of tests/ (${line})\n")
            continue()
        endif()
        get_filename_component(folder ${SOURCE_DIR}/${source} DIRECTORY)
        if(EXISTS ${folder}/${header})
            continue() # beside the including file
        endif()
        # "support/..." names a folder of tests/ that no other include folder has.
        string(REGEX MATCH "^[^/]+/" top "${header}")
        if(top AND IS_DIRECTORY ${SOURCE_DIR}/tests/${top} AND NOT IS_DIRECTORY ${SOURCE_DIR}/${top}
                AND NOT IS_DIRECTORY ${SOURCE_DIR}/src/${top} AND NOT IS_DIRECTORY ${folder}/${top})
            string(APPEND failures "${source}: outside tests/ but includes from tests/${top} (${line})\n")
            continue()
        endif()
        find_header("${header}" "${test_headers}" in_tests)
        if(in_tests)
            find_header("${header}" "${outside_code}" elsewhere)
            if(NOT elsewhere)
                string(APPEND failures "${source}: outside tests/ but includes ${in_tests} (${line})\n")
            endif()
        endif()
    endforeach()
endforeach()
foreach(file ${outside_cmake})
    file(STRINGS ${SOURCE_DIR}/${file} uses REGEX "velmora_testkit")
    foreach(line ${uses})
        string(STRIP "${line}" line)
        string(APPEND failures "${file}: outside tests/ but uses the test kit (${line})\n")
    endforeach()
endforeach()

function(check_mapped executable pattern what)
    execute_process(COMMAND ldd ${executable} OUTPUT_VARIABLE libraries RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        set(failures "${failures}${executable}: ldd failed\n" PARENT_SCOPE)
    elseif(libraries MATCHES "${pattern}")
        set(failures "${failures}${executable}: links ${what} (${CMAKE_MATCH_0})\n" PARENT_SCOPE)
    endif()
endfunction()
foreach(executable ${BASE_ONLY})
    check_mapped(${executable} "libQt6(Gui|Widgets|WebEngine[A-Za-z]*|Multimedia)\\.so" "more than the base library")
endforeach()
foreach(executable ${NO_BROWSER})
    check_mapped(${executable} "libQt6(Widgets|WebEngine[A-Za-z]*|Multimedia)\\.so" "widgets or the browser engine")
endforeach()
foreach(executable ${NO_PLUGINS})
    check_mapped(${executable}
        "(libQt6WebEngine[A-Za-z]*|libQt6Multimedia|libQt6TextToSpeech|libQt6Sql|libsqlite3|libQt6Network|libQt6WebSockets|libcurl[a-z-]*)\\.so"
        "a plug-in's library")
endforeach()

if(failures)
    message(FATAL_ERROR "Layering broken:\n${failures}")
endif()
message(STATUS "Layers hold")
