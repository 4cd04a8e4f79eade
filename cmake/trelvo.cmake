# trelvo_teste(NOME fonte... LIBS alvo... [LABELS rótulo...])
# One GoogleTest executable; each case becomes a CTest test labelled with the
# executable's name (scripts/sanitizar picks suites by it) and the extra labels.
function(trelvo_teste nome)
  cmake_parse_arguments(T "" "" "LIBS;LABELS" ${ARGN})
  add_executable(${nome} ${T_UNPARSED_ARGUMENTS})
  target_link_libraries(${nome} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main Threads::Threads)
  target_include_directories(${nome} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  gtest_discover_tests(${nome}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    DISCOVERY_TIMEOUT 30
    PROPERTIES TIMEOUT 120 LABELS "${nome};${T_LABELS}")
endfunction()
