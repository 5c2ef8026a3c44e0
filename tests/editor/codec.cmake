# Tests of the .ewd file format. The codec's sources are built into a small
# library of their own so these tests do not wait on the rest of the editor.
file(GLOB ewd_codec_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/editor/ewd_*.cpp)
add_library(yz_ewd_codec_for_tests STATIC ${ewd_codec_sources})
target_include_directories(yz_ewd_codec_for_tests PUBLIC ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/src/editor)
target_link_libraries(yz_ewd_codec_for_tests PUBLIC yz_platform Qt6::Core Qt6::Gui
                      PRIVATE PkgConfig::LIBZIP PkgConfig::SODIUM)

yz_add_test(NAME test_ewd_codec LABEL editor
  SOURCES test_ewd_codec.cpp
  LIBS yz_ewd_codec_for_tests PkgConfig::LIBZIP PkgConfig::SODIUM)

# Writes the committed seed corpus; run by hand when the format changes.
add_executable(make_ewd_seeds fuzz/make_ewd_seeds.cpp)
target_link_libraries(make_ewd_seeds PRIVATE yz_ewd_codec_for_tests PkgConfig::SODIUM)

# The fuzz target. With clang and libFuzzer it is a real fuzzer over an
# instrumented copy of the codec (run by hand, never by CTest); otherwise a
# runner feeds it the seed corpus and deterministic mutations as a test.
include(CheckCXXSourceCompiles)
set(YZ_EWD_LIBFUZZER OFF)
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  set(CMAKE_REQUIRED_FLAGS "-fsanitize=fuzzer")
  check_cxx_source_compiles(
    "extern \"C\" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }"
    YZ_HAVE_LIBFUZZER)
  unset(CMAKE_REQUIRED_FLAGS)
  set(YZ_EWD_LIBFUZZER ${YZ_HAVE_LIBFUZZER})
endif()

if(YZ_EWD_LIBFUZZER)
  set(fuzz_flags -fsanitize=fuzzer-no-link,address,undefined)
  add_library(yz_ewd_codec_fuzzing STATIC ${ewd_codec_sources})
  target_include_directories(yz_ewd_codec_fuzzing PUBLIC ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/src/editor)
  target_compile_options(yz_ewd_codec_fuzzing PRIVATE ${fuzz_flags})
  target_link_libraries(yz_ewd_codec_fuzzing PUBLIC Qt6::Core Qt6::Gui PRIVATE PkgConfig::LIBZIP PkgConfig::SODIUM)
  add_executable(fuzz_ewd_reader fuzz/fuzz_ewd_reader.cpp fuzz/entry_mutator.cpp fuzz/fuzz_custom_mutator.cpp)
  target_compile_options(fuzz_ewd_reader PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(fuzz_ewd_reader PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(fuzz_ewd_reader PRIVATE yz_ewd_codec_fuzzing PkgConfig::LIBZIP)
else()
  yz_add_test(NAME fuzz_ewd_reader LABEL editor TIMEOUT 120
    SOURCES fuzz/fuzz_ewd_reader.cpp fuzz/fuzz_runner_main.cpp fuzz/entry_mutator.cpp
    LIBS yz_ewd_codec_for_tests PkgConfig::LIBZIP PkgConfig::SODIUM)
  target_compile_definitions(fuzz_ewd_reader PRIVATE
    YZ_EWD_FUZZ_CORPUS="${CMAKE_CURRENT_SOURCE_DIR}/fuzz/corpus")
endif()
