# True when <layer> is part of this build (MUREX_ONLY empty or naming it); sets the variable in <out>.
function(murex_layer_wanted_var layer out)
  if(NOT MUREX_ONLY)
    set(${out} TRUE PARENT_SCOPE)
  elseif(layer IN_LIST MUREX_ONLY)
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

# Adds every immediate subfolder (one per layer, as wanted by MUREX_ONLY) of the current source folder that has a CMakeLists.txt.
macro(murex_add_subfolders)
  file(GLOB _murex_children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
       ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT _murex_children)
  foreach(_child ${_murex_children})
    murex_layer_wanted_var(${_child} _wanted)
    if(_child STREQUAL "support" OR _child STREQUAL "corpus")
      set(_wanted FALSE)
    endif()
    if(_wanted AND IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${_child}
       AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${_child}/CMakeLists.txt)
      add_subdirectory(${_child})
    endif()
  endforeach()
endmacro()

# murex_add_gtest(<target> SOURCES <files...> [LIBS <libs...>] [QT | GUI] [TIMEOUT <seconds>])
# One GoogleTest program; every test case becomes one ctest test that runs in a fresh
# temporary HOME (see tests/support/test_main.cpp). QT gives the program a QCoreApplication,
# GUI an offscreen QApplication.
function(murex_add_gtest target)
  cmake_parse_arguments(T "QT;GUI" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  add_executable(${target} ${T_SOURCES})
  if(T_GUI)
    target_link_libraries(${target} PRIVATE ${T_LIBS} murex_test_main_gui)
  elseif(T_QT)
    target_link_libraries(${target} PRIVATE ${T_LIBS} murex_test_main_qt)
  else()
    target_link_libraries(${target} PRIVATE ${T_LIBS} murex_test_main)
  endif()
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT ${T_TIMEOUT})
endfunction()

# murex_add_fuzzer(<target> SOURCES <files...> [LIBS <libs...>])
# A libFuzzer program in <build>/fuzz-bin; its seed corpus is fuzz/corpus/<target>/ (see fuzz/run.sh).
function(murex_add_fuzzer target)
  cmake_parse_arguments(F "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${target} ${F_SOURCES})
  target_link_libraries(${target} PRIVATE ${F_LIBS})
  target_link_options(${target} PRIVATE -fsanitize=fuzzer)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz-bin)
  add_dependencies(fuzzers ${target})
endfunction()
