# Checks that dependencies point one way: base <- feeds, base <- ui <- alerts <- the other features <- app, and that nothing
# in src/ waits in a nested event loop.
#   cmake -DSOURCE_DIR=... -DBASE_ONLY="exe;..." -DNO_BROWSER="exe;..." -DNO_PLUGINS="exe;..." -P check_layers.cmake
# Every include of a project header must name a folder the including folder may see; executables that
# link only the base library map no QtGui, QtWidgets or browser engine; the stand-in maps no widgets or
# browser engine; the program links none of the libraries its plug-ins load on first use.
cmake_minimum_required(VERSION 3.25)

set(allowed_base "base")
set(allowed_feeds "base;feeds") # today's sources: part of the base layer
set(allowed_ui "base;ui")
set(allowed_alerts "base;ui;alerts")
foreach(feature stations quickreport replay reference)
    set(allowed_${feature} "base;ui;alerts;${feature}")
endforeach()
set(allowed_app "base;ui;alerts;stations;quickreport;replay;reference;app")
set(allowed_plugins "base;ui;alerts") # their interfaces only: the plug-ins link none of the layers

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
    check_mapped(${executable} "(libQt6WebEngine[A-Za-z]*|libQt6Multimedia|libcurl[a-z-]*)\\.so" "a plug-in's library")
endforeach()

if(failures)
    message(FATAL_ERROR "Layering broken:\n${failures}")
endif()
message(STATUS "Layers hold")
