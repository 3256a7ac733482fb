# The app's resources as one tree. Qt builds one resource tree per module (its qmldir, its
# views), and every lookup of a resource path walks all registered trees: with some sixty of
# them a lookup costs about as much as reading a small file, and the views' loader makes dozens
# before the first frame (each import's qmldir, each folder's implicit import; Qt does not cache
# them for resources). The program gets one tree holding the same files at the same paths, and
# main() unregisters the per-module trees before anything looks a path up.
#
# tandro_one_resource_tree(<program> <folder>): every .qrc that Qt wrote below <folder> so far,
# merged into one for <program>; its sources define tandroUseOneResourceTree().
function(tandro_one_resource_tree program folder)
    file(GLOB_RECURSE qrcs LIST_DIRECTORIES false "${folder}/*.qrc")
    list(FILTER qrcs INCLUDE REGEX "/\\.rcc/[^/]+\\.qrc$")
    list(SORT qrcs)
    set(body "")
    set(declarations "")
    set(calls "")
    foreach(qrc IN LISTS qrcs)
        get_filename_component(name ${qrc} NAME_WE)
        file(READ ${qrc} text)
        string(REGEX REPLACE "^.*<RCC>" "" text "${text}")
        string(REGEX REPLACE "</RCC>.*$" "" text "${text}")
        string(APPEND body "${text}")
        # Weak: a module that the program does not link has nothing to unregister.
        string(APPEND declarations "int qCleanupResources_${name}() __attribute__((weak));\n")
        string(APPEND calls "    if (qCleanupResources_${name})\n        qCleanupResources_${name}();\n")
    endforeach()
    set(out ${CMAKE_CURRENT_BINARY_DIR}/one-resource-tree)
    file(CONFIGURE OUTPUT ${out}/tandro_resources.qrc CONTENT "<RCC>${body}</RCC>\n" @ONLY)
    file(CONFIGURE OUTPUT ${out}/OneResourceTree.cpp CONTENT
"// Generated: the per-module resource trees that tandro_resources.qrc holds again, unregistered.\n
${declarations}
void tandroUseOneResourceTree()
{
${calls}}
" @ONLY)
    qt6_add_resources(generated ${out}/tandro_resources.qrc)
    target_sources(${program} PRIVATE ${generated} ${out}/OneResourceTree.cpp)
    set_source_files_properties(${generated} ${out}/OneResourceTree.cpp PROPERTIES
        SKIP_PRECOMPILE_HEADERS ON SKIP_UNITY_BUILD_INCLUSION ON SKIP_AUTOGEN ON)
endfunction()
