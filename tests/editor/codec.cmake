#Tests of the.ewd file format, over the format's own library so they do not
#wait on the rest of the editor.
file(GLOB ewd_codec_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/editor/ewd/*.cpp)
find_package(ZLIB REQUIRED)

yz_add_test(NAME test_ewd_codec LABEL editor
  SOURCES test_ewd_codec.cpp
  LIBS yz_ewd PkgConfig::LIBZIP PkgConfig::SODIUM)

# Writes the committed seed corpus; run by hand when the format changes.
add_executable(make_ewd_seeds fuzz/make_ewd_seeds.cpp)
target_link_libraries(make_ewd_seeds PRIVATE yz_ewd yz_platform PkgConfig::SODIUM)

# The fuzz target: a real libFuzzer program over an instrumented copy of the
# codec in a fuzz build (scripts/fuzz); otherwise a runner feeds it the seed
# corpus and deterministic mutations as a test.
if(YZ_FUZZ)
  yz_add_fuzz_target(NAME fuzz_ewd_reader
    HARNESS fuzz/fuzz_ewd_reader.cpp fuzz/entry_mutator.cpp fuzz/fuzz_custom_mutator.cpp
    INSTRUMENT ${ewd_codec_sources}
    LIBS Qt6::Core Qt6::Gui PkgConfig::LIBZIP PkgConfig::SODIUM ZLIB::ZLIB
    CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/corpus)
else()
  yz_add_test(NAME fuzz_ewd_reader LABEL editor TIMEOUT 120
    SOURCES fuzz/fuzz_ewd_reader.cpp fuzz/fuzz_runner_main.cpp fuzz/entry_mutator.cpp
    LIBS yz_ewd PkgConfig::LIBZIP PkgConfig::SODIUM)
  target_compile_definitions(fuzz_ewd_reader PRIVATE
    YZ_EWD_FUZZ_CORPUS="${CMAKE_CURRENT_SOURCE_DIR}/fuzz/corpus")
endif()
