# The helpers every target of the tree is made with: libraries of the
# layers and of the programs, programs, tests, benchmarks and fuzz targets.
#
# Layers. common/ is built as one library per layer, each linking only the
# layer below it:
#     krv_platform  <-  krv_console  <-  krv_config  <-  krv_catalog  <-  krv_dialogue
# A layer's headers are included as "<layer>/<header>.h" through an include
# root of its own (a directory in the build tree holding one link, named
# after the layer, to its folder), so that a target sees the headers of
# the layers it links and no others: a wrong-way include does not compile.
#
# Platform back ends. krv_platform is the platform headers plus the back
# end of whatever executable links it: every executable names its back end
# (BACKEND posix or test; the helpers below do it), and because the back
# end is a dependency of the lowest layer it comes after every library that
# calls it on the link line. No target lists a link order by hand.

# Exposes folder `dir` to `target` and everything linking it as
# "<name>/...".
function(krv_expose_headers target dir name)
    set(root ${CMAKE_BINARY_DIR}/include/${target})
    file(MAKE_DIRECTORY ${root})
    if(NOT IS_SYMLINK ${root}/${name})
        file(CREATE_LINK ${dir} ${root}/${name} SYMBOLIC)
    endif()
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
        target_include_directories(${target} INTERFACE ${root})
    else()
        target_include_directories(${target} PUBLIC ${root})
    endif()
endfunction()

# krv_layer(<name> DIR <folder> [LINKS <lower layers>...])
# A layer of common/: every .cpp file of common/<folder>/, its headers
# included as "<folder>/...".
function(krv_layer name)
    cmake_parse_arguments(PARSE_ARGV 1 A "" "DIR" "LINKS")
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${A_DIR}/*.cpp)
    add_library(${name} STATIC ${sources})
    krv_expose_headers(${name} ${CMAKE_CURRENT_SOURCE_DIR}/${A_DIR} ${A_DIR})
    target_link_libraries(${name} PUBLIC ${A_LINKS})
endfunction()

# krv_library(<name> SOURCES <files>... LINKS <libraries>... [PROGRAM])
# A library of a program's or a tool's own routines, its headers included
# by their plain names from the folder it is made in. PROGRAM marks the
# routines of a program proper, which the fuzz targets and benchmarks of
# the top folders may reach (KRV_PROGRAM_LIBRARIES).
function(krv_library name)
    cmake_parse_arguments(PARSE_ARGV 1 A "PROGRAM" "" "SOURCES;LINKS")
    add_library(${name} STATIC ${A_SOURCES})
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${A_LINKS})
    if(A_PROGRAM)
        set_property(GLOBAL APPEND PROPERTY KRV_PROGRAM_LIBRARIES ${name})
    endif()
endfunction()

# krv_executable(<name> SOURCES <files>... [LINKS <libraries>...]
#                [BACKEND posix|test] [OUTPUT <directory>])
# The base of the helpers below; on its own for build tools. An
# executable that links the platform layer gets the test back end unless
# it names one.
function(krv_executable name)
    cmake_parse_arguments(PARSE_ARGV 1 A "" "BACKEND;OUTPUT" "SOURCES;LINKS")
    add_executable(${name} ${A_SOURCES})
    target_link_libraries(${name} PRIVATE ${A_LINKS})
    if(NOT A_BACKEND)
        set(A_BACKEND test)
    endif()
    set_target_properties(${name} PROPERTIES KRV_PLATFORM_BACKEND krv_platform_${A_BACKEND})
    if(A_OUTPUT)
        set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${A_OUTPUT})
    endif()
endfunction()

# krv_program(<name> SOURCES <files>... LINKS <libraries>...)
# A program users run: the POSIX back end, bin/, part of the `programs`
# target (what `make`, `make demo` and `make install` build), installed
# with its man page man/<name>.1.
#
# A program links the C++ runtime in (GCC only, and not with the
# sanitizers, whose runtimes expect the shared one): the loader then has
# no library's relocations to make at every start, and only the runtime's
# pages the program uses are resident (LISTMAKR with a full catalog holds
# about 1 MB less).
function(krv_program name)
    krv_executable(${name} ${ARGN} BACKEND posix)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND NOT KRV_SANITIZE AND NOT KRV_FUZZ)
        target_link_options(${name} PRIVATE -static-libstdc++ -static-libgcc)
    endif()
    add_dependencies(programs ${name})
    install(TARGETS ${name} DESTINATION bin)
    if(NOT EXISTS ${CMAKE_SOURCE_DIR}/man/${name}.1)
        message(WARNING "${name} is installed without a man page (man/${name}.1)")
    endif()
    install(FILES ${CMAKE_SOURCE_DIR}/man/${name}.1 DESTINATION share/man/man1 OPTIONAL)
endfunction()

# krv_test(<name> SOURCES <files>... [LINKS <libraries>...] [BACKEND posix|test])
# A GoogleTest binary in tests/ (the test back end unless told otherwise),
# with the shared test helpers; each of its tests is a CTest test
# "<name>.<suite>.<test>".
function(krv_test name)
    cmake_parse_arguments(PARSE_ARGV 1 A "" "BACKEND" "SOURCES;LINKS")
    krv_executable(${name} SOURCES ${A_SOURCES} BACKEND ${A_BACKEND}
                   LINKS krv_test_support ${A_LINKS} GTest::gtest_main GTest::gmock
                   OUTPUT ${CMAKE_BINARY_DIR}/tests)
    # "if (c) EXPECT_...;" is the usual way to write a conditional check.
    target_compile_options(${name} PRIVATE -Wno-dangling-else)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST TEST_PREFIX "${name}." DISCOVERY_TIMEOUT 60)
endfunction()

# krv_benchmark(<name> SOURCES <files>... [LINKS <libraries>...] [BACKEND posix|test])
# A Google Benchmark binary in bench/ (the test back end unless told
# otherwise); KRV_SOURCE_DIR and KRV_BIN_DIR name the tree and the
# programs.
function(krv_benchmark name)
    cmake_parse_arguments(PARSE_ARGV 1 A "" "BACKEND" "SOURCES;LINKS")
    krv_executable(${name} SOURCES ${A_SOURCES} BACKEND ${A_BACKEND}
                   LINKS ${A_LINKS} benchmark::benchmark OUTPUT ${CMAKE_BINARY_DIR}/bench)
    target_compile_definitions(${name} PRIVATE KRV_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
                               KRV_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
endfunction()

# krv_fuzz_target(<name> SOURCES <files>... [LINKS <libraries>...])
# With KRV_FUZZ a libFuzzer binary in fuzz/, part of `fuzz_targets`.
# Otherwise the same code with a main that replays the inputs that once
# failed it (tests/fuzz/regressions/<name>/) and its seeds
# (tests/fuzz/corpus/<name>/): the CTest test fuzz_replay.<name> of every
# build, sanitizers included.
function(krv_fuzz_target name)
    cmake_parse_arguments(PARSE_ARGV 1 A "" "" "SOURCES;LINKS")
    if(KRV_FUZZ)
        krv_executable(${name} SOURCES ${A_SOURCES} LINKS ${A_LINKS} BACKEND test
                       OUTPUT ${CMAKE_BINARY_DIR}/fuzz)
        target_link_options(${name} PRIVATE -fsanitize=fuzzer)
        add_dependencies(fuzz_targets ${name})
    else()
        krv_executable(${name}_replay SOURCES ${A_SOURCES} ${CMAKE_SOURCE_DIR}/tests/fuzz/replay_main.cpp
                       LINKS ${A_LINKS} BACKEND test OUTPUT ${CMAKE_BINARY_DIR}/tests)
        add_test(NAME fuzz_replay.${name}
                 COMMAND ${name}_replay ${CMAKE_SOURCE_DIR}/tests/fuzz/regressions/${name}
                         ${CMAKE_SOURCE_DIR}/tests/fuzz/corpus/${name})
    endif()
endfunction()

# krv_layer_check(<name> TARGET <target> HEADERS <headers>... [SOURCE <file>] [FAILS])
# A CTest test "layers.<name>" that compiles the headers, followed by the
# source file of the tree SOURCE names when it does, with the include path
# of <target>: FAILS, the first header must not be found (a wrong-way
# include fails to build); otherwise they must compile.
function(krv_layer_check name)
    cmake_parse_arguments(PARSE_ARGV 1 A "FAILS" "TARGET;SOURCE" "HEADERS")
    set(source /dev/null)
    if(A_SOURCE)
        set(source ${CMAKE_SOURCE_DIR}/${A_SOURCE})
    endif()
    set(includes)
    foreach(h ${A_HEADERS})
        list(APPEND includes -include ${h})
    endforeach()
    add_test(NAME layers.${name}
             COMMAND ${CMAKE_CXX_COMPILER} -std=c++20 -fsyntax-only
                     "-I$<JOIN:$<TARGET_PROPERTY:${A_TARGET},INCLUDE_DIRECTORIES>,;-I>"
                     ${includes} -x c++ ${source}
             COMMAND_EXPAND_LISTS)
    if(A_FAILS)
        list(GET A_HEADERS 0 first)
        string(REPLACE "." "\\." first ${first})
        set_tests_properties(layers.${name} PROPERTIES
                             PASS_REGULAR_EXPRESSION "${first}.*(No such file|not found)")
    endif()
endfunction()
