# Configures the tree as a distribution's packager would and fails if any
# compile line would turn warnings into errors.
file(REMOVE_RECURSE "${PASTA}")
execute_process(
  COMMAND ${CMAKE_COMMAND} -S "${RAIZ}" -B "${PASTA}" -G Ninja -DCMAKE_BUILD_TYPE=Release
  RESULT_VARIABLE resultado OUTPUT_QUIET ERROR_VARIABLE erros)
if(NOT resultado EQUAL 0)
  message(FATAL_ERROR "a Release configuration fails: ${erros}")
endif()
file(READ "${PASTA}/compile_commands.json" comandos)
file(REMOVE_RECURSE "${PASTA}")
if(comandos MATCHES "-Werror[ \"]")
  message(FATAL_ERROR "a packager's Release build turns warnings into errors")
endif()
