# tandro_add_test(<name> SOURCES <files...> LIBS <targets...> [TIMEOUT s] [PROCESSORS n])
# One Qt Test executable, registered with CTest. Each run gets a fresh HOME and XDG folders
# (TestEnv.h does that inside the process), offscreen Qt and loopback-only networking.
function(tandro_add_test name)
    cmake_parse_arguments(T "" "TIMEOUT;PROCESSORS" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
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
    tandro_add_test(${name} SOURCES ${T_SOURCES} ${views} LIBS Qt6::QuickTest TandroQmlTestSupport ${T_LIBS} ${extra})
    target_compile_definitions(${name} PRIVATE QUICK_TEST_SOURCE_DIR="${dir}")
endfunction()
