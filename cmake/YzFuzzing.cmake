# Fuzz targets for every parser of outside input.
#
# An ordinary build registers each target's standalone runner as a test (the
# areas do that themselves). A build configured with -DYZ_FUZZ=ON and clang
# (scripts/fuzz makes one in build-fuzz/) instead builds real libFuzzer
# programs, with the parser's own sources compiled again with the sanitizer
# and coverage instrumentation, not just the harness. Each target is listed
# in ${CMAKE_BINARY_DIR}/fuzz_targets.txt with its seed corpus, and
# scripts/fuzz runs every line of that list.
#
# A new parser joins with one call in its test area, e.g. the FTP server's
# command parser in ftpd's tests:
#   yz_add_fuzz_target(NAME fuzz_ftp_commands
#     HARNESS fuzz_ftp_commands.cpp
#     INSTRUMENT ${CMAKE_SOURCE_DIR}/ftpd/ftp_command_parser.cpp
#     LIBS Qt6::Core
#     CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_corpus)

option(YZ_FUZZ "Build the libFuzzer targets instead of their test runners (clang only)" OFF)

set(YZ_FUZZ_LIST ${CMAKE_BINARY_DIR}/fuzz_targets.txt)
file(WRITE ${YZ_FUZZ_LIST} "")

if(YZ_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "YZ_FUZZ needs clang (libFuzzer); configure with CXX=clang++")
  endif()
  include(CheckCXXSourceCompiles)
  set(CMAKE_REQUIRED_FLAGS "-fsanitize=fuzzer")
  check_cxx_source_compiles(
    "#include <cstddef>
     #include <cstdint>
     extern \"C\" int LLVMFuzzerTestOneInput(const uint8_t*, size_t) { return 0; }"
    YZ_FUZZ_LINKS)
  unset(CMAKE_REQUIRED_FLAGS)
  if(NOT YZ_FUZZ_LINKS)
    message(FATAL_ERROR "clang cannot link -fsanitize=fuzzer here (Debian: libclang-rt-dev)")
  endif()
endif()

set(YZ_FUZZ_SANITIZERS address,undefined)

# yz_add_fuzz_target(NAME n HARNESS srcs... INSTRUMENT srcs... [LIBS libs...]
#                    [CORPUS dir] [DEFINITIONS defs...])
# Does nothing unless YZ_FUZZ is on.
function(yz_add_fuzz_target)
  cmake_parse_arguments(F "" "NAME;CORPUS" "HARNESS;INSTRUMENT;LIBS;DEFINITIONS" ${ARGN})
  if(NOT YZ_FUZZ)
    return()
  endif()
  add_library(${F_NAME}_instrumented STATIC ${F_INSTRUMENT})
  target_include_directories(${F_NAME}_instrumented PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_compile_options(${F_NAME}_instrumented PRIVATE -fsanitize=fuzzer-no-link,${YZ_FUZZ_SANITIZERS})
  target_link_libraries(${F_NAME}_instrumented PUBLIC ${F_LIBS})
  add_executable(${F_NAME} ${F_HARNESS})
  target_compile_definitions(${F_NAME} PRIVATE ${F_DEFINITIONS})
  target_compile_options(${F_NAME} PRIVATE -fsanitize=fuzzer,${YZ_FUZZ_SANITIZERS})
  target_link_options(${F_NAME} PRIVATE -fsanitize=fuzzer,${YZ_FUZZ_SANITIZERS})
  # The instrumented copy comes first, so its objects are the ones linked.
  target_link_libraries(${F_NAME} PRIVATE ${F_NAME}_instrumented ${F_LIBS})
  file(APPEND ${YZ_FUZZ_LIST} "${F_NAME}\t${CMAKE_CURRENT_BINARY_DIR}/${F_NAME}\t${F_CORPUS}\n")
endfunction()
