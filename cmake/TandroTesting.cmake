include_guard(GLOBAL)

# Every test, however it is added, starts in an environment of its own: a HOME and an
# XDG_RUNTIME_DIR (0700) for it alone, made afresh by the tandro_test_env fixture before each
# CTest run, and nothing of the caller's display, session bus or desktop settings. What passes
# here then passes on a machine that has never run anything.
set(TANDRO_TEST_ENV_ROOT ${CMAKE_BINARY_DIR}/test-env)
set(TANDRO_TEST_ENV_UNSET DISPLAY WAYLAND_DISPLAY XAUTHORITY DBUS_SESSION_BUS_ADDRESS XDG_CONFIG_DIRS
    XDG_DATA_DIRS XDG_CURRENT_DESKTOP XDG_SESSION_DESKTOP XDG_SESSION_TYPE XDG_SESSION_CLASS XDG_SESSION_ID
    XDG_SEAT XDG_VTNR DESKTOP_SESSION SESSION_MANAGER
    QT_QPA_PLATFORM QT_QPA_PLATFORMTHEME QT_QPA_UPDATE_IDLE_TIME QT_STYLE_OVERRIDE QT_QUICK_CONTROLS_STYLE
    QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR QT_ENABLE_HIGHDPI_SCALING QT_FONT_DPI
    QT_IM_MODULE QT_LOGGING_RULES)
function(add_test)
    _add_test(${ARGN})
    cmake_parse_arguments(A "COMMAND_EXPAND_LISTS" "NAME;WORKING_DIRECTORY" "COMMAND;CONFIGURATIONS" ${ARGN})
    if(A_NAME AND A_COMMAND)
        list(GET A_COMMAND 0 program)
        if(TARGET ${program})
            set_property(GLOBAL APPEND PROPERTY TANDRO_TEST_PROGRAMS "${A_NAME}\t$<TARGET_FILE:${program}>")
        endif()
    endif()
    if(A_NAME)
        cmake_language(EVAL CODE "cmake_language(DEFER CALL tandro_test_env [[${A_NAME}]])")
        cmake_language(EVAL CODE "cmake_language(DEFER CALL tandro_test_label [[${A_NAME}]])")
    endif()
endfunction()

# Every test carries one label for its kind, so `ctest -L <kind>` runs one kind:
#   unit     one class or core in a program of its own, no view loaded
#   app      the app's views or the app as main wires it, in one process
#   seats    several tandro processes on X displays of their own, driven as people use them
#   room     the room server and the LiveKit clients it speaks with, on Node
#   service  the stand-in service
#   fuzz     the libFuzzer targets, run briefly
set(TANDRO_TEST_KINDS unit app seats room service fuzz)
define_property(DIRECTORY PROPERTY TANDRO_TEST_KIND INHERITED
    BRIEF_DOCS "kind of the tests added in this folder and the folders below it"
    FULL_DOCS "set with tandro_test_kind()")

# tandro_test_kind(<kind> [TESTS <names>...])
# The kind of the tests this folder and the folders below it add, or of the tests named (which
# may come later in the folder).
function(tandro_test_kind kind)
    cmake_parse_arguments(K "" "" "TESTS" ${ARGN})
    if(NOT kind IN_LIST TANDRO_TEST_KINDS)
        message(FATAL_ERROR "tandro_test_kind: '${kind}' is none of ${TANDRO_TEST_KINDS}")
    endif()
    if(K_TESTS)
        foreach(name IN LISTS K_TESTS)
            set_property(GLOBAL PROPERTY TANDRO_TEST_KIND_OF_${name} ${kind})
        endforeach()
    else()
        set_property(DIRECTORY PROPERTY TANDRO_TEST_KIND ${kind})
    endif()
endfunction()

# After the folder has set the test's own properties, which may replace its labels. A test with
# no kind, or with two, is kept for the check below (a test's properties are seen only in its folder).
function(tandro_test_label name)
    get_property(kind GLOBAL PROPERTY TANDRO_TEST_KIND_OF_${name})
    if(NOT kind)
        get_property(kind DIRECTORY PROPERTY TANDRO_TEST_KIND)
    endif()
    get_test_property(${name} LABELS labels)
    if(NOT labels)
        set(labels)
    endif()
    set(kinds)
    foreach(label IN LISTS labels)
        if(label IN_LIST TANDRO_TEST_KINDS)
            list(APPEND kinds ${label})
        endif()
    endforeach()
    if(NOT kinds AND kind)
        set_property(TEST ${name} APPEND PROPERTY LABELS ${kind})
        set(kinds ${kind})
    endif()
    list(LENGTH kinds count)
    if(NOT count EQUAL 1)
        list(JOIN kinds "," shown)
        set_property(GLOBAL APPEND PROPERTY TANDRO_TESTS_WITHOUT_ONE_KIND "${name} (${shown})")
    endif()
endfunction()

# Once every folder has added its tests: a test with no kind, or with two, stops the configure,
# since the runs that select by kind would take it or drop it unseen.
function(tandro_check_test_kinds)
    get_property(wrong GLOBAL PROPERTY TANDRO_TESTS_WITHOUT_ONE_KIND)
    if(wrong)
        list(JOIN wrong "\n  " lines)
        message(FATAL_ERROR "tests need exactly one kind label (${TANDRO_TEST_KINDS}), "
            "set with tandro_test_kind() in their folder:\n  ${lines}")
    endif()
endfunction()

# After the folder has set the test's own properties: a test that names its own HOME or
# XDG_RUNTIME_DIR keeps it.
function(tandro_test_env name)
    if(name STREQUAL "tandro_test_env")
        return()
    endif()
    get_test_property(${name} ENVIRONMENT own)
    set(dir ${TANDRO_TEST_ENV_ROOT}/${name})
    set(env)
    if(NOT own MATCHES "(^|;)HOME=")
        list(APPEND env HOME=${dir}/home XDG_CONFIG_HOME=${dir}/home/.config XDG_DATA_HOME=${dir}/home/.local/share
             XDG_STATE_HOME=${dir}/home/.local/state XDG_CACHE_HOME=${dir}/home/.cache)
    endif()
    if(NOT own MATCHES "(^|;)XDG_RUNTIME_DIR=")
        list(APPEND env XDG_RUNTIME_DIR=${dir}/run)
    endif()
    # The app's speech models come from the internet unless told otherwise: a test names a
    # loopback source or gets a closed port.
    if(NOT own MATCHES "(^|;)TANDRO_MODEL_SOURCES=")
        list(APPEND env "TANDRO_MODEL_SOURCES=http://127.0.0.1:9 http://127.0.0.1:9")
    endif()
    set(unset)
    foreach(var IN LISTS TANDRO_TEST_ENV_UNSET)
        if(NOT own MATCHES "(^|;)${var}=")
            list(APPEND unset ${var}=unset:)
        endif()
    endforeach()
    set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT ${env})
    set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT_MODIFICATION ${unset})
    set_property(TEST ${name} APPEND PROPERTY FIXTURES_REQUIRED tandro_test_env)
    set_property(GLOBAL APPEND PROPERTY TANDRO_TEST_NAMES ${name})
endfunction()

# Once every folder has added its tests: the list of their folders, and the fixture that makes
# them empty before the tests of a run start.
function(tandro_test_env_fixture)
    get_property(names GLOBAL PROPERTY TANDRO_TEST_NAMES)
    list(JOIN names "\n" lines)
    file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/test-env-names.txt CONTENT "${lines}\n")
    _add_test(NAME tandro_test_env COMMAND sh ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/test-env.sh
              ${TANDRO_TEST_ENV_ROOT} ${CMAKE_BINARY_DIR}/test-env-names.txt)
    set_tests_properties(tandro_test_env PROPERTIES FIXTURES_SETUP tandro_test_env TIMEOUT 60)
endfunction()
cmake_language(DEFER CALL tandro_test_env_fixture)

# Which program each test runs, for a build that makes the test programs only when named
# (TANDRO_TESTS_ON_DEMAND): CTest knows no program it cannot find yet.
function(tandro_write_test_programs)
    get_property(programs GLOBAL PROPERTY TANDRO_TEST_PROGRAMS)
    list(JOIN programs "\n" lines)
    file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/test-programs.txt CONTENT "${lines}\n")
endfunction()
cmake_language(DEFER CALL tandro_write_test_programs)
cmake_language(DEFER CALL tandro_check_test_kinds)

# tandro_add_test(<name> SOURCES <files...> LIBS <targets...> [TIMEOUT s] [PROCESSORS n])
# One Qt Test executable, registered with CTest. Each run gets a fresh HOME and XDG folders
# (TestEnv.h does that inside the process too), offscreen Qt and loopback-only networking.
function(tandro_add_test name)
    cmake_parse_arguments(T "" "TIMEOUT;PROCESSORS" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${T_SOURCES} ${CMAKE_SOURCE_DIR}/Tests/TestSupport/CNumbers.cpp)
    target_link_libraries(${name} PRIVATE Qt6::Test TandroTestSupport ${T_LIBS})
    tandro_warnings(${name})
    # A failing check names its file and line by itself; outside the sanitizer build the test
    # programs leave out the debug information of the app they link, a copy per program.
    # Their own code (checks and glue, compiled once) builds a third faster at -O1; the code
    # under test keeps the build's optimisation.
    if(NOT TANDRO_SANITIZE)
        target_link_options(${name} PRIVATE -Wl,--strip-debug)
        target_compile_options(${name} PRIVATE -O1)
    endif()
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    if(TANDRO_TESTS_ON_DEMAND)
        set_target_properties(${name} PROPERTIES EXCLUDE_FROM_ALL ON)
    endif()
    add_test(NAME ${name} COMMAND ${name})
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 120)
    endif()
    # A test that runs real encoders and decoders holds several cores: CTest counts them, so a
    # parallel run does not starve its media threads.
    if(NOT T_PROCESSORS)
        set(T_PROCESSORS 1)
    endif()
    set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT} PROCESSORS ${T_PROCESSORS}
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_QUICK_BACKEND=software;TDX_MULTI=1;no_proxy=*;TANDRO_ICE_LOOPBACK=1")
    # After the folder has set its own properties, which may replace the environment.
    # (A deferred call reads its arguments when it runs: the name goes in as text.)
    cmake_language(EVAL CODE "cmake_language(DEFER CALL tandro_pass_timeout [[${name}]])")
endfunction()

# The test's own timeout, for the hang report (TestEnv.cpp) to come before it.
function(tandro_pass_timeout name)
    get_test_property(${name} TIMEOUT timeout)
    if(timeout)
        set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT "TANDRO_TEST_TIMEOUT=${timeout}")
    endif()
endfunction()

# tandro_add_qml_test(<name> SOURCES <main.cpp> LIBS <targets...> [TIMEOUT s])
# A QtQuickTest runner over the tst_*.qml files in the folder's qml/, read from the source tree
# at run time. Its main's set-up object (QuickSetup.h) readies what the views need; LIBS names
# the area's QML plugin and what it needs. Registered as tandro_add_test registers the others.
function(tandro_add_qml_test name)
    cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
    find_package(Qt6 REQUIRED COMPONENTS QuickTest)
    set(dir ${CMAKE_CURRENT_SOURCE_DIR}/qml)
    file(GLOB views CONFIGURE_DEPENDS ${dir}/tst_*.qml)
    set(extra)
    if(T_TIMEOUT)
        list(APPEND extra TIMEOUT ${T_TIMEOUT})
    endif()
    # A runner loads views: an app test unless named otherwise.
    get_property(kind GLOBAL PROPERTY TANDRO_TEST_KIND_OF_${name})
    if(NOT kind)
        tandro_test_kind(app TESTS ${name})
    endif()
    tandro_add_test(${name} SOURCES ${T_SOURCES} ${views} LIBS Qt6::QuickTest TandroQmlTestSupport ${T_LIBS} ${extra})
    target_compile_definitions(${name} PRIVATE QUICK_TEST_SOURCE_DIR="${dir}")
endfunction()
