# tandro_sizes(<target> <name>.json...)
# A look's sizes are data: each JSON file in the folder becomes <name>.h in the build, a value
# type a record, which the target compiles, registers for QML and shares with what links it.
# Written when the build is configured, so moc and the QML type registration see a plain header.
function(tandro_sizes target)
    set(out ${CMAKE_CURRENT_BINARY_DIR}/sizes)
    set(script ${PROJECT_SOURCE_DIR}/cmake/tandro_sizes.py)
    foreach(json IN LISTS ARGN)
        get_filename_component(name ${json} NAME_WE)
        set(src ${CMAKE_CURRENT_SOURCE_DIR}/${json})
        execute_process(COMMAND /usr/bin/python3 ${script} ${src} ${out}/${name}.h
            RESULT_VARIABLE failed ERROR_VARIABLE why)
        if(failed)
            message(FATAL_ERROR "${why}")
        endif()
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${src} ${script})
        target_sources(${target} PRIVATE ${out}/${name}.h)
    endforeach()
    target_include_directories(${target} PUBLIC ${out})
endfunction()
