# yz_add_test(NAME name LABEL label SOURCES ... LIBS ...)
# A Qt Test executable registered with CTest under one area label. Every test
# runs offscreen, in its own temporary run directory made by the test itself.
function(yz_add_test)
  cmake_parse_arguments(T "" "NAME;LABEL;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} Qt6::Test)
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set_tests_properties(${T_NAME} PROPERTIES
    LABELS ${T_LABEL}
    TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8")
endfunction()

# yz_add_bench(NAME name SOURCES ... LIBS ...): a program that prints figures.
function(yz_add_bench)
  cmake_parse_arguments(B "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${B_NAME} ${B_SOURCES})
  target_link_libraries(${B_NAME} PRIVATE ${B_LIBS})
endfunction()

# Adds every direct subfolder of the current source folder that has a
# CMakeLists.txt (one folder per area).
function(yz_add_area_folders)
  file(GLOB areas LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT areas)
  foreach(area IN LISTS areas)
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${area} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${area}/CMakeLists.txt)
      add_subdirectory(${area})
    endif()
  endforeach()
endfunction()

# yz_run_also_as_user(NAME): the test program `NAME` runs a second time as an
# ordinary user when the suite runs as root, for what root cannot show.
function(yz_run_also_as_user NAME)
  get_test_property(${NAME} LABELS labels)
  add_test(NAME ${NAME}_as_user
    COMMAND sh ${CMAKE_SOURCE_DIR}/cmake/run_as_ordinary_user.sh $<TARGET_FILE:${NAME}>)
  set_tests_properties(${NAME}_as_user PROPERTIES
    LABELS "${labels}"
    SKIP_RETURN_CODE 77
    TIMEOUT 300
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8")
endfunction()
