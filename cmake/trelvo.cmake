# trelvo_teste(NOME fonte... LIBS alvo... [LABELS rótulo...])
# One GoogleTest executable; each case becomes a CTest test labelled with the
# executable's name (scripts/sanitizar picks suites by it) and the extra labels.
#
# With TRELVO_UNIDADES_SO_SANITIZADAS (CI's main build, through scripts/testar)
# the suites listed in tests/ferramentas/sanitizadores/suites-asan are left out
# of this build and of its ctest: scripts/sanitizar builds and runs every one of
# them under AddressSanitizer, so CI compiles each unit suite once.
option(TRELVO_UNIDADES_SO_SANITIZADAS "the sanitized unit suites only in the sanitizer build" OFF)
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/../tests/ferramentas/sanitizadores/suites-asan TRELVO_SUITES_SANITIZADAS
     REGEX "^[a-z]")
function(trelvo_teste nome)
  cmake_parse_arguments(T "" "" "LIBS;LABELS" ${ARGN})
  set(fora)
  if(TRELVO_UNIDADES_SO_SANITIZADAS AND nome IN_LIST TRELVO_SUITES_SANITIZADAS)
    set(fora EXCLUDE_FROM_ALL)
  endif()
  add_executable(${nome} ${fora} ${T_UNPARSED_ARGUMENTS})
  target_link_libraries(${nome} PRIVATE ${T_LIBS} GTest::gtest trelvo_principal_de_teste Threads::Threads)
  target_include_directories(${nome} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  if(fora)
    return()
  endif()
  gtest_discover_tests(${nome}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    DISCOVERY_TIMEOUT 30
    PROPERTIES TIMEOUT 120 LABELS "${nome};${T_LABELS}")
endfunction()

# trelvo_fuzzing(NOME fonte... LIBS alvo...)
# A fuzz target (its source defines LLVMFuzzerTestOneInput) whose corpus is the
# folder fuzz/corpus/NOME beside it. With TRELVO_FUZZING (the clang build that
# scripts/fuzzing makes) it is a libFuzzer program, fuzz_NOME; in every other
# build a driver runs it once on each corpus entry, as the test fuzz_NOME_corpus.
function(trelvo_fuzzing nome)
  cmake_parse_arguments(F "" "" "LIBS" ${ARGN})
  set(alvo fuzz_${nome})
  if(TRELVO_FUZZING)
    add_executable(${alvo} ${F_UNPARSED_ARGUMENTS})
    target_link_options(${alvo} PRIVATE -fsanitize=fuzzer)
  else()
    add_executable(${alvo} ${F_UNPARSED_ARGUMENTS} ${PROJECT_SOURCE_DIR}/tests/ferramentas/fuzzing_repetir.cpp)
    add_test(NAME ${alvo}_corpus COMMAND ${alvo} ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/corpus/${nome})
    set_tests_properties(${alvo}_corpus PROPERTIES TIMEOUT 120 LABELS "${alvo};fuzzing")
  endif()
  target_link_libraries(${alvo} PRIVATE ${F_LIBS})
  target_include_directories(${alvo} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  set_property(GLOBAL APPEND PROPERTY TRELVO_ALVOS_DE_FUZZING ${alvo})
endfunction()
