# Qt's headers compiled once per build: one precompiled header, made by the target tandro_pch,
# reused by every library and program of ours that links Qt. Reuse needs the same compiler
# flags, which they share; the header is made with no macro but QT_NO_DEBUG, which every target
# of ours that links Qt defines too. Where GCC still refuses it, it warns (-Winvalid-pch) and
# reads cmake/TandroPch.h as text, which takes only the headers the target can see.
#
# tandro_pch_setup()      after the project's compile options are set, before the libraries
# tandro_pch_apply()      after every target is defined: the one place that chooses the targets
option(TANDRO_PCH "Precompile Qt's headers once for the app's libraries and tests" ON)


function(tandro_pch_setup)
    if(NOT TANDRO_PCH)
        return()
    endif()
    find_package(Qt6 REQUIRED COMPONENTS Core Gui Network Qml Quick)
    # GStreamer's flags bring -pthread (and with it _REENTRANT) to whatever links the room
    # client; every target takes it, so that they all match the header.
    add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-pthread>)
    set(stub ${CMAKE_BINARY_DIR}/tandro_pch.cpp)
    if(NOT EXISTS ${stub})
        file(WRITE ${stub} "// The precompiled header's own translation unit.\n")
    endif()
    add_library(tandro_pch STATIC ${stub})
    # Qt's include folders and flags, but none of its QT_*_LIB macros: GCC uses a precompiled
    # header only where every macro defined when it was made is defined the same way.
    foreach(lib Qt6::Core Qt6::Gui Qt6::Network Qt6::Qml Qt6::QmlIntegration Qt6::QmlModels Qt6::OpenGL
                Qt6::Quick QCoro6::Core)
        if(TARGET ${lib})
            target_include_directories(tandro_pch SYSTEM PRIVATE $<TARGET_PROPERTY:${lib},INTERFACE_INCLUDE_DIRECTORIES>)
        endif()
    endforeach()
    target_compile_definitions(tandro_pch PRIVATE $<$<NOT:$<CONFIG:Debug>>:QT_NO_DEBUG>)
    target_compile_options(tandro_pch PRIVATE -fPIC)
    # -Wpedantic changes what the compiler predefines, so the header takes our warning flags.
    tandro_warnings(tandro_pch)
    target_precompile_headers(tandro_pch PRIVATE ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/TandroPch.h)
    set_target_properties(tandro_pch PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
endfunction()

# Whether a target links Qt, directly or through the targets it links.
function(_tandro_links_qt target out)
    set(todo ${target})
    set(seen)
    while(todo)
        list(POP_FRONT todo t)
        if(t IN_LIST seen)
            continue()
        endif()
        list(APPEND seen ${t})
        if(t MATCHES "^Qt6::")
            set(${out} TRUE PARENT_SCOPE)
            return()
        endif()
        if(NOT TARGET ${t})
            continue()
        endif()
        get_target_property(imported ${t} IMPORTED)
        if(imported)
            continue()
        endif()
        get_target_property(links ${t} LINK_LIBRARIES)
        if(links)
            foreach(l IN LISTS links)
                if(NOT l MATCHES "^\\$<|^::@")
                    list(APPEND todo ${l})
                endif()
            endforeach()
        endif()
    endwhile()
    set(${out} FALSE PARENT_SCOPE)
endfunction()

function(tandro_pch_apply)
    if(NOT TANDRO_PCH)
        return()
    endif()
    _tandro_own_compiled_targets(targets)
    foreach(t IN LISTS targets)
        get_target_property(type ${t} TYPE)
        get_target_property(dir ${t} SOURCE_DIR)
        # Qt's own plugin stubs are one small file each.
        if(t MATCHES "plugin$")
            continue()
        endif()
        get_target_property(own ${t} PRECOMPILE_HEADERS)
        get_target_property(reuse ${t} PRECOMPILE_HEADERS_REUSE_FROM)
        if(own OR reuse)
            continue()
        endif()
        # Only where the compiler flags match the header's: ours, with our warnings.
        get_target_property(options ${t} COMPILE_OPTIONS)
        if(NOT options MATCHES "-Wpedantic")
            continue()
        endif()
        _tandro_links_qt(${t} qt)
        if(qt)
            set_property(TARGET ${t} PROPERTY PRECOMPILE_HEADERS_REUSE_FROM tandro_pch)
            set_property(TARGET ${t} APPEND PROPERTY COMPILE_OPTIONS $<$<COMPILE_LANGUAGE:CXX>:-Wno-error=invalid-pch>)
            # A test or benchmark includes its own .moc, which leaves its moc collection empty:
            # loading the header for it cost most of a second per program.
            if(type STREQUAL "EXECUTABLE" AND dir MATCHES "^${CMAKE_SOURCE_DIR}/(Tests|Benchmarks)/")
                get_target_property(bin ${t} BINARY_DIR)
                set_source_files_properties(${bin}/${t}_autogen/mocs_compilation.cpp TARGET_DIRECTORY ${t}
                    PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
            endif()
        endif()
    endforeach()
endfunction()
