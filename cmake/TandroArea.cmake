# tandro_area(<target> URI <uri> [SOURCES ...] [QML_FILES ...] [LINKS ...] [IMPORTS ...] [DEFINES ...])
# One area of the app: a static library that is also a QML module, whose folder is its public
# include folder. LINKS names only libraries below it, so an include of an area above (or a
# cycle between areas) does not compile. IMPORTS names the modules its views import, for the QML
# tools only: a module that re-exported them would have every file that imports it load them all
# again, a tree of hundreds of imports before the first frame, so each view imports its own.
# The build's module folder is the QML compiler's import path: without it the compiler found
# none of our modules and left every binding that touches their types to the interpreter.
function(tandro_area target)
    cmake_parse_arguments(A "" "URI" "SOURCES;QML_FILES;LINKS;IMPORTS;DEFINES" ${ARGN})
    string(REPLACE "." "/" dir "${A_URI}")
    set(extra)
    if(A_QML_FILES)
        list(APPEND extra QML_FILES ${A_QML_FILES})
    endif()
    if(A_IMPORTS)
        list(APPEND extra DEPENDENCIES ${A_IMPORTS})
    endif()
    qt_add_library(${target} STATIC)
    qt_add_qml_module(${target}
        URI ${A_URI}
        VERSION 1.0
        RESOURCE_PREFIX /qt/qml
        OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/qml/${dir}
        IMPORT_PATH ${CMAKE_BINARY_DIR}/qml
        DEPENDENCIES QtQuick
        SOURCES ${A_SOURCES}
        ${extra})
    target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${A_LINKS})
    if(A_DEFINES)
        target_compile_definitions(${target} PRIVATE ${A_DEFINES})
    endif()
    tandro_warnings(${target})
endfunction()
