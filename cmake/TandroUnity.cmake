# The code Qt generates for a library (one file per QML file, the type registrations, resources)
# compiled a batch per translation unit: hundreds of small files that each paid for Qt's headers
# on their own.
#
# Our own sources are batched too, but only in the libraries listed in TANDRO_UNITY_OWN_LIBS: in
# one unit, file-local names of two files meet. A library is listed once its sources compile
# together cleanly; a new library stays one file per unit until it is added here.
#
# tandro_unity_apply()    after every target is defined
option(TANDRO_UNITY "Compile the generated sources of each library together" ON)
set(TANDRO_UNITY_BATCH 32 CACHE STRING "Generated sources per translation unit")
set(TANDRO_UNITY_OWN_BATCH 12 CACHE STRING "Own sources per translation unit")
option(TANDRO_UNITY_OWN "Compile the own sources of the listed libraries together" ON)

# TDXEffects is left out for now.
set(TANDRO_UNITY_OWN_LIBS
    TDXAnnotation TDXCaptions TDXE2ee TDXE2eeTestBus TDXFrameCrypt TDXNoise TDXRecord TDXRemote
    TDXSegment TDXShareBar TDXVideo TDXWhisper TandroActivity TandroAuth TandroCaptions TandroChat
    TandroChrome TandroContacts TandroCore TandroDesktop TandroEffects TandroHelp TandroHome
    TandroHotkeys TandroInput TandroLinks TandroLiveKit TandroLiveKitRoom TandroMeeting
    TandroMeetingJoin TandroMeetingStage TandroMeetingStageView TandroMeetingViews TandroMeetings
    TandroNotify TandroPages TandroPlatform TandroPlayback TandroPortalTestSupport TandroPulse
    TandroRecord TandroRecordWriter TandroRecordings TandroRoomClient TandroRoomHarness
    TandroScheduler TandroScreenCapture TandroSearch TandroSegment TandroServiceLib TandroServices
    TandroSettings TandroShareSound TandroShell TandroShellAuth TandroShellKit TandroTasks
    TandroUtility TandroWatch TandroWhiteboard)

# True when a source would change the files after it in a batch: a namespace pulled in at file
# scope (other than literals), a macro it defines and does not undefine, or X11's headers (whose
# macros, KeyPress or None, break Qt's and our names).
function(_tandro_unity_leaks s out)
    set(${out} OFF PARENT_SCOPE)
    file(STRINGS ${s} lines REGEX "^(using namespace|#[ \t]*(define|undef|include))[ \t]")
    set(defined)
    foreach(l IN LISTS lines)
        if(l MATCHES "^using namespace" AND NOT l MATCHES "[Ll]iterals")
            set(${out} ON PARENT_SCOPE)
            return()
        elseif(l MATCHES "^#[ \t]*include[ \t]*<X11/")
            set(${out} ON PARENT_SCOPE)
            return()
        elseif(l MATCHES "^#[ \t]*define[ \t]+([A-Za-z_0-9]+)")
            list(APPEND defined ${CMAKE_MATCH_1})
        elseif(l MATCHES "^#[ \t]*undef[ \t]+([A-Za-z_0-9]+)")
            list(REMOVE_ITEM defined ${CMAKE_MATCH_1})
        endif()
    endforeach()
    if(defined)
        set(${out} ON PARENT_SCOPE)
    endif()
endfunction()

# Puts the sources in ${list} into groups of ${size} named ${prefix}<n>.
function(_tandro_unity_group t list size prefix)
    set(n 0)
    set(i 0)
    foreach(s IN LISTS list)
        set_source_files_properties(${s} TARGET_DIRECTORY ${t} PROPERTIES UNITY_GROUP "${prefix}${n}")
        math(EXPR i "${i} + 1")
        if(i EQUAL size)
            set(i 0)
            math(EXPR n "${n} + 1")
        endif()
    endforeach()
endfunction()

function(tandro_unity_apply)
    if(NOT TANDRO_UNITY)
        return()
    endif()
    _tandro_own_compiled_targets(targets)
    foreach(t IN LISTS targets)
        get_target_property(type ${t} TYPE)
        get_target_property(dir ${t} SOURCE_DIR)
        set(batch_own OFF)
        if(TANDRO_UNITY_OWN AND type STREQUAL "STATIC_LIBRARY" AND t IN_LIST TANDRO_UNITY_OWN_LIBS)
            set(batch_own ON)
        endif()
        get_target_property(sources ${t} SOURCES)
        set(generated)
        set(own)
        foreach(s IN LISTS sources)
            if(s MATCHES "^\\$<")
                continue()
            endif()
            if(NOT IS_ABSOLUTE "${s}")
                set(s "${dir}/${s}")
            endif()
            get_source_file_property(gen ${s} TARGET_DIRECTORY ${t} GENERATED)
            # A file built with flags of its own (an AVX2 kernel, say) stays alone: its defines
            # would reach the files after it.
            set(_tandro_unity_own_flags OFF)
            foreach(p IN ITEMS COMPILE_OPTIONS COMPILE_DEFINITIONS COMPILE_FLAGS INCLUDE_DIRECTORIES
                               SKIP_PRECOMPILE_HEADERS)
                get_source_file_property(v ${s} TARGET_DIRECTORY ${t} ${p})
                if(v)
                    set(_tandro_unity_own_flags ON)
                endif()
            endforeach()
            if(gen)
                list(APPEND generated ${s})
            # A source written into the build folder (configure_file, a custom command defined in
            # another folder) may not exist yet and is not ours to read: it stays alone.
            elseif(batch_own AND s MATCHES "\\.cpp$" AND NOT _tandro_unity_own_flags
                   AND NOT s MATCHES "^${CMAKE_BINARY_DIR}/")
                _tandro_unity_leaks(${s} leaks)
                if(leaks)
                    set_source_files_properties(${s} TARGET_DIRECTORY ${t} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
                else()
                    list(APPEND own ${s})
                endif()
            else()
                set_source_files_properties(${s} TARGET_DIRECTORY ${t} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
            endif()
        endforeach()
        list(LENGTH generated n_generated)
        list(LENGTH own n_own)
        if(n_own GREATER 1)
            # Groups keep generated and own sources in separate units of their own sizes.
            _tandro_unity_group(${t} "${generated}" ${TANDRO_UNITY_BATCH} gen)
            _tandro_unity_group(${t} "${own}" ${TANDRO_UNITY_OWN_BATCH} own)
            set_target_properties(${t} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
            # Inside a batch GCC takes each .cpp for a header and flags types without linkage
            # (a coroutine's lambdas) as if other units could see them; none can.
            target_compile_options(${t} PRIVATE -Wno-subobject-linkage)
        elseif(n_generated GREATER 1)
            foreach(s IN LISTS own)
                set_source_files_properties(${s} TARGET_DIRECTORY ${t} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
            endforeach()
            set_target_properties(${t} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${TANDRO_UNITY_BATCH})
        endif()
    endforeach()
endfunction()
