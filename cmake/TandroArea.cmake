# tandro_area(<target> URI <uri> [SOURCES ...] [QML_FILES ...] [LINKS ...] [IMPORTS ...] [DEFINES ...]
#             [PARTS <folder>...])
# One area of the app: a static library that is also a QML module, whose folder is its public
# include folder. LINKS names only libraries below it, so an include of an area above (or a
# cycle between areas) does not compile. IMPORTS names the modules its views import, for the QML
# tools only: a module that re-exported them would have every file that imports it load them all
# again, a tree of hundreds of imports before the first frame, so each view imports its own.
# PARTS names feature folders whose CMakeLists.txt adds their files with tandro_area_part.
# The build's module folder is the QML tools' import path: without it they find none of our
# modules.
function(tandro_area target)
    cmake_parse_arguments(A "" "URI" "SOURCES;QML_FILES;LINKS;IMPORTS;DEFINES;PARTS" ${ARGN})
    string(REPLACE "." "/" dir "${A_URI}")
    foreach(part IN LISTS A_PARTS)
        get_filename_component(name ${part} DIRECTORY)
        get_filename_component(name ${name} NAME)
        add_subdirectory(${part} ${name})
    endforeach()
    get_property(part_sources GLOBAL PROPERTY ${target}_PART_SOURCES)
    get_property(part_qml GLOBAL PROPERTY ${target}_PART_QML)
    list(APPEND A_SOURCES ${part_sources})
    foreach(entry IN LISTS part_qml)
        string(REPLACE "|" ";" entry "${entry}")
        list(GET entry 0 alias)
        list(GET entry 1 file)
        set_source_files_properties(${file} PROPERTIES QT_RESOURCE_ALIAS ${alias})
        list(APPEND A_QML_FILES ${file})
    endforeach()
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
    foreach(part IN LISTS A_PARTS)
        target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/${part})
    endforeach()
    target_link_libraries(${target} PUBLIC ${A_LINKS})
    if(A_DEFINES)
        target_compile_definitions(${target} PRIVATE ${A_DEFINES})
    endif()
    tandro_warnings(${target})
endfunction()

# tandro_area_part(<target> [SOURCES ...] [QML_FILES ...])
# A feature folder's share of an area whose CMakeLists.txt names the folder in PARTS: its view
# classes and QML files join that area's library and QML module, and the folder becomes one of
# its include folders. The files are handed to the area's own call, so Qt builds the module in
# one folder as for any other area; a QML file keeps the resource path it is named by
# (qml/X.qml), so its qrc URL does not depend on which feature folder holds it.
function(tandro_area_part target)
    cmake_parse_arguments(A "" "" "SOURCES;QML_FILES" ${ARGN})
    foreach(f IN LISTS A_SOURCES)
        set_property(GLOBAL APPEND PROPERTY ${target}_PART_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/${f})
    endforeach()
    foreach(f IN LISTS A_QML_FILES)
        set_property(GLOBAL APPEND PROPERTY ${target}_PART_QML "${f}|${CMAKE_CURRENT_SOURCE_DIR}/${f}")
    endforeach()
endfunction()
