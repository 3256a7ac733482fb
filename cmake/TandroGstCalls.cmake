# GStreamer opened on the first call rather than by the loader at start. The sign-in window needs
# none of it, and loading its libraries (and theirs) took about a sixth of the app's start.
#
# tandro_gst_late(<imported targets>): a program with the TANDRO_GST_CALLS property set does not
# link the GStreamer and GObject libraries these pkg-config targets name; every other program
# (the tests) links them as before.
# tandro_gst_calls(<program>): sets that property and adds the calls of
# Sources/TandroMac/App/gst/gst-calls.txt, each a jump through a table that the first call fills
# from the opened libraries (GstCalls.c).
function(tandro_gst_late)
    foreach(target IN LISTS ARGN)
        get_target_property(libs ${target} INTERFACE_LINK_LIBRARIES)
        set(kept)
        foreach(lib IN LISTS libs)
            # GObject's calls are all on GStreamer's objects, so they are bound with them.
            if(lib MATCHES "/lib(gst[^/]*|gobject-2\\.0)\\.so$")
                list(APPEND kept "$<$<NOT:$<BOOL:$<TARGET_PROPERTY:TANDRO_GST_CALLS>>>:${lib}>")
            else()
                list(APPEND kept "${lib}")
            endif()
        endforeach()
        set_target_properties(${target} PROPERTIES INTERFACE_LINK_LIBRARIES "${kept}")
    endforeach()
endfunction()

function(tandro_gst_calls program)
    set(dir ${PROJECT_SOURCE_DIR}/Sources/TandroMac/App/gst)
    tandro_late_calls(${program} gst ${dir}/gst-calls.txt ${dir}/GstCalls.c TANDRO_GST_CALLS)
endfunction()

# OpenSSL's crypto library opened on the first call, as GStreamer is: only a meeting's
# encryption, its tokens and a browser sign-in use it.
# TANDRO_CRYPTO: OpenSSL::Crypto as the app's libraries link it: left out of a program with the
# TANDRO_CRYPTO_CALLS property set (whose calls are those of crypto-calls.txt, bound by
# CryptoCalls.c) and linked as before into every other program.
set(TANDRO_CRYPTO "$<$<NOT:$<BOOL:$<TARGET_PROPERTY:TANDRO_CRYPTO_CALLS>>>:OpenSSL::Crypto>")

function(tandro_crypto_calls program)
    set(dir ${PROJECT_SOURCE_DIR}/Sources/TandroMac/App/crypto)
    tandro_late_calls(${program} crypto ${dir}/crypto-calls.txt ${dir}/CryptoCalls.c TANDRO_CRYPTO_CALLS)
endfunction()

# Qt's libraries that only a meeting (web sockets), the recording page's spoken sample (text to
# speech) or a saved sign-in (the keychain) use, each opened on its first call. Their signals are
# connected by name in the app: a connection by address would need the library at start.
# TANDRO_QT_LATE(<target>): the target, left out of a program with the TANDRO_QT_CALLS property
# set, and linked as before into every other program.
function(tandro_qt_late out target)
    set(${out} "$<$<NOT:$<BOOL:$<TARGET_PROPERTY:TANDRO_QT_CALLS>>>:${target}>" PARENT_SCOPE)
endfunction()

function(tandro_qt_calls program)
    set(dir ${PROJECT_SOURCE_DIR}/Sources/TandroMac/App/qt)
    tandro_late_calls(${program} qt ${dir}/qt-calls.txt ${dir}/QtCalls.c TANDRO_QT_CALLS)
endfunction()

# The calls of <calls> (lines "<library> <name> [data|init]") as jumps through a table that the
# first call fills from the opened libraries (<binder> defines tandro_<prefix>_bind).
function(tandro_late_calls program prefix calls binder property)
    set(out ${CMAKE_CURRENT_BINARY_DIR}/${prefix}-calls)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${calls})
    file(STRINGS ${calls} lines REGEX "^[^#]")
    set(libs)
    set(index 0)
    set(stubs "# Generated from ${calls}: one jump per call through tandro_${prefix}_slots.\n"
              "    .section .note.GNU-stack,\"\",@progbits\n    .text\n")
    set(first "")
    set(slots "    .data\n    .p2align 3\n    .globl tandro_${prefix}_slots\n    .hidden tandro_${prefix}_slots\ntandro_${prefix}_slots:\n")
    set(names "")
    set(libOf "")
    set(data "")
    set(init -1)
    foreach(line IN LISTS lines)
        string(REGEX REPLACE "[ \t]+" ";" fields "${line}")
        list(GET fields 0 lib)
        list(GET fields 1 name)
        list(LENGTH fields count)
        set(kind call)
        if(count GREATER 2)
            list(GET fields 2 kind)
        endif()
        list(FIND libs ${lib} libIndex)
        if(libIndex EQUAL -1)
            list(LENGTH libs libIndex)
            list(APPEND libs ${lib})
        endif()
        string(APPEND names "    \"${name}\",\n")
        string(APPEND libOf "    ${libIndex},\n")
        if(kind STREQUAL "data")
            # Filled in by gst_init (GstCalls.c) from the library's own variable.
            string(APPEND data "__attribute__((visibility(\"hidden\"))) unsigned long ${name};\n")
            string(APPEND data "#define TANDRO_${prefix}_DATA_${index} ${name}\n")
            string(APPEND slots "    .quad 0\n")
            list(APPEND dataSlots ${index})
        elseif(kind STREQUAL "init")
            set(init ${index})
            string(APPEND slots "    .quad 0\n")
        else()
            string(APPEND stubs "    .p2align 4\n    .globl ${name}\n    .hidden ${name}\n    .type ${name},@function\n"
                                "${name}:\n    jmp *tandro_${prefix}_slots+${index}*8(%rip)\n    .size ${name},.-${name}\n")
            string(APPEND first "tandro_${prefix}_first_${index}:\n    movl $${index}, %r11d\n    jmp tandro_${prefix}_first_call\n")
            string(APPEND slots "    .quad tandro_${prefix}_first_${index}\n")
        endif()
        math(EXPR index "${index} + 1")
    endforeach()
    # The first call of any: the argument registers (and %al, the vector count of a variadic call)
    # are kept across the binding, then the call goes on to its function.
    string(APPEND stubs "${first}"
        "    .p2align 4\ntandro_${prefix}_first_call:\n"
        "    pushq %rdi\n    pushq %rsi\n    pushq %rdx\n    pushq %rcx\n    pushq %r8\n    pushq %r9\n    pushq %rax\n    pushq %r11\n"
        "    subq $136, %rsp\n")
    foreach(i RANGE 7)
        math(EXPR at "${i} * 16")
        string(APPEND stubs "    movdqu %xmm${i}, ${at}(%rsp)\n")
        string(APPEND restore "    movdqu ${at}(%rsp), %xmm${i}\n")
    endforeach()
    # The binder is told which call came first (binders that open all their libraries at once
    # leave it unread).
    string(APPEND stubs "    movl %r11d, %edi\n    call tandro_${prefix}_bind\n${restore}    addq $136, %rsp\n"
        "    popq %r11\n    popq %rax\n    popq %r9\n    popq %r8\n    popq %rcx\n    popq %rdx\n    popq %rsi\n    popq %rdi\n"
        "    leaq tandro_${prefix}_slots(%rip), %r10\n    jmp *(%r10,%r11,8)\n${slots}")
    list(LENGTH libs libCount)
    list(TRANSFORM libs REPLACE "(.+)" "    \"\\1\"," OUTPUT_VARIABLE libNames)
    list(JOIN libNames "\n" libNames)
    set(copies "")
    foreach(slot IN LISTS dataSlots)
        string(APPEND copies "    TANDRO_${prefix}_DATA_${slot} = *(const unsigned long *)tandro_${prefix}_slots[${slot}];\n")
    endforeach()
    file(WRITE ${out}/CallStubs.S.in "${stubs}")
    file(WRITE ${out}/CallTable.c.in
"// Generated from ${calls}: what ${binder} opens and looks up.\n
const char *const tandro_${prefix}_libs[] = {\n${libNames}\n};
const unsigned tandro_${prefix}_lib_count = ${libCount};
const char *const tandro_${prefix}_names[] = {\n${names}};
const unsigned char tandro_${prefix}_lib_of[] = {\n${libOf}};
const unsigned tandro_${prefix}_count = ${index};
const int tandro_${prefix}_init_slot = ${init};
extern void *tandro_${prefix}_slots[];
${data}
void tandro_${prefix}_copy_data(void)
{
${copies}}
")
    file(WRITE ${out}/CallTables.h.in
"// Generated: the tables of ${calls}, for ${binder}.
#pragma once
#define TANDRO_HIDDEN __attribute__((visibility(\"hidden\")))
extern const char *const tandro_${prefix}_libs[];
extern const unsigned tandro_${prefix}_lib_count;
extern const char *const tandro_${prefix}_names[];
extern const unsigned char tandro_${prefix}_lib_of[];
extern const unsigned tandro_${prefix}_count;
extern void *tandro_${prefix}_slots[];
")
    configure_file(${out}/CallTables.h.in ${out}/CallTables.h COPYONLY)
    configure_file(${out}/CallStubs.S.in ${out}/CallStubs.S COPYONLY)
    configure_file(${out}/CallTable.c.in ${out}/CallTable.c COPYONLY)
    target_sources(${program} PRIVATE ${binder} ${out}/CallStubs.S ${out}/CallTable.c)
    set_source_files_properties(${binder} ${out}/CallTable.c PROPERTIES SKIP_PRECOMPILE_HEADERS ON
        SKIP_UNITY_BUILD_INCLUSION ON)
    set_source_files_properties(${binder} TARGET_DIRECTORY ${program} PROPERTIES INCLUDE_DIRECTORIES ${out})
    set_target_properties(${program} PROPERTIES ${property} ON)
    target_link_libraries(${program} PRIVATE ${CMAKE_DL_LIBS})
endfunction()
