# The Windows build (cmake/mingw-w64.cmake): the two programs that need no
# web view, trelvo-linha and trelvo-guardiao, the foundation pieces they use
# and their portable test suites, which tests/windows/rodar runs under Wine.
# The bar itself needs the WebView2 runtime and SDK, which no package source
# of ours serves.

# mingw's linker can't compress debug sections.
set_property(DIRECTORY PROPERTY LINK_OPTIONS "")

# nlohmann-json is header-only: Debian's copy serves both builds, through a
# folder that holds only it (the host's other headers must stay out of sight).
set(_json ${CMAKE_BINARY_DIR}/json-incluir)
file(MAKE_DIRECTORY ${_json})
file(CREATE_LINK /usr/include/nlohmann ${_json}/nlohmann SYMBOLIC)
add_library(trelvo_json INTERFACE)
target_include_directories(trelvo_json SYSTEM INTERFACE ${_json})

# GoogleTest built from Debian's source package with the cross compiler.
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
# Not our code: built without our warnings.
set_target_properties(gtest PROPERTIES COMPILE_OPTIONS "-w")
add_library(trelvo_principal_de_teste STATIC tests/ferramentas/principal.cpp)
target_link_libraries(trelvo_principal_de_teste PUBLIC gtest)

# The foundation's portable part.
add_library(trelvo_nucleo STATIC
  src/nucleo/ambiente.cpp
  src/nucleo/codificacao.cpp
  src/nucleo/config.cpp
  src/nucleo/datas.cpp
  src/nucleo/json.cpp
  src/nucleo/linha_de_comando.cpp
  src/nucleo/log.cpp
  src/nucleo/numeros.cpp
  src/nucleo/pastas.cpp
  src/nucleo/registro.cpp
  src/nucleo/relogio.cpp
  src/nucleo/sistema_de_arquivos.cpp
  src/nucleo/thread.cpp
  src/nucleo/utilidades.cpp
)
target_include_directories(trelvo_nucleo PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(trelvo_nucleo PUBLIC trelvo_json Threads::Threads)

add_library(trelvo_ia STATIC src/ia/leituras.cpp src/ia/registros_remotos.cpp)
target_link_libraries(trelvo_ia PUBLIC trelvo_nucleo)

add_library(trelvo_linha_base STATIC linha/comando_windows.cpp linha/linha.cpp linha/processo_windows.cpp)
target_include_directories(trelvo_linha_base PUBLIC ${PROJECT_SOURCE_DIR}/linha)
target_link_libraries(trelvo_linha_base PUBLIC trelvo_ia trelvo_nucleo)
add_executable(trelvo-linha linha/main.cpp)
target_link_libraries(trelvo-linha PRIVATE trelvo_linha_base)

# trelvo_teste_windows(NOME fonte... LIBS alvo...): one GoogleTest program,
# run whole under Wine.
function(trelvo_teste_windows nome)
  cmake_parse_arguments(T "" "" "LIBS" ${ARGN})
  add_executable(${nome} ${T_UNPARSED_ARGUMENTS})
  target_link_libraries(${nome} PRIVATE ${T_LIBS} gtest trelvo_principal_de_teste)
  target_include_directories(${nome} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
endfunction()

trelvo_teste_windows(testes_nucleo
  tests/nucleo/ambiente_teste.cpp
  tests/nucleo/codificacao_teste.cpp
  tests/nucleo/datas_teste.cpp
  tests/nucleo/json_teste.cpp
  tests/nucleo/numeros_teste.cpp
  tests/nucleo/registro_teste.cpp
  tests/nucleo/texto_teste.cpp
  tests/nucleo/utf8_teste.cpp
  LIBS trelvo_nucleo)
add_executable(eco_de_teste tests/linha/eco.cpp)
target_link_libraries(eco_de_teste PRIVATE shell32)
trelvo_teste_windows(testes_linha
  tests/linha/comando_windows_teste.cpp
  tests/linha/linha_teste.cpp
  tests/linha/processo_windows_teste.cpp
  LIBS trelvo_linha_base)
target_compile_definitions(testes_linha PRIVATE TRELVO_ECO="$<TARGET_FILE_NAME:eco_de_teste>")
add_dependencies(testes_linha eco_de_teste)

# The guardian: the taskbar's modes and restore over the shell's windows,
# processes through their handles.
add_library(trelvo_plataforma STATIC
  src/plataforma/barra_tarefas.cpp
  src/plataforma/windows/barra_tarefas_windows.cpp
  src/plataforma/windows/processos_windows.cpp
  # TRELVO_BARRA_SIMULADA names a simulated taskbar here too.
  src/plataforma/falsos/barra_tarefas_simulada.cpp)
target_include_directories(trelvo_plataforma PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(trelvo_plataforma PUBLIC trelvo_nucleo PRIVATE user32 shell32)
add_library(trelvo_barra_windows STATIC src/barra/barra_windows/barra_windows.cpp)
target_link_libraries(trelvo_barra_windows PUBLIC trelvo_plataforma trelvo_nucleo)
# The start-up's part the guardian uses: its help, the command line and its modes.
add_library(trelvo_partida STATIC src/app/ajuda.cpp src/app/argumentos.cpp src/app/modos_guardiao.cpp)
target_link_libraries(trelvo_partida PUBLIC trelvo_barra_windows)
add_executable(trelvo-guardiao guardiao/main.cpp)
target_link_libraries(trelvo-guardiao PRIVATE trelvo_partida)

# The guardian's suites: the modes over the fakes, and (on the shell's
# desktop, under Wine the one named "shell") the processes, the real
# taskbar and the guardian program beside a stand-in bar.
add_executable(filho_windows tests/plataforma/filho_windows.cpp)
target_link_libraries(filho_windows PRIVATE shell32)
trelvo_teste_windows(testes_plataforma
  tests/plataforma/barra_tarefas_windows_teste.cpp
  tests/plataforma/processos_windows_teste.cpp
  LIBS trelvo_plataforma)
target_compile_definitions(testes_plataforma PRIVATE FILHO_WINDOWS="$<TARGET_FILE_NAME:filho_windows>")
add_dependencies(testes_plataforma filho_windows)
add_executable(auxiliar_barra tests/guardiao/auxiliar_barra_windows.cpp)
target_link_libraries(auxiliar_barra PRIVATE trelvo_barra_windows)
trelvo_teste_windows(testes_guardiao
  tests/guardiao/guardiao_windows_teste.cpp
  tests/guardiao/modos_teste.cpp
  LIBS trelvo_partida)
target_compile_definitions(testes_guardiao PRIVATE GUARDIAO_EXE="$<TARGET_FILE_NAME:trelvo-guardiao>"
  AUXILIAR_BARRA="$<TARGET_FILE_NAME:auxiliar_barra>")
add_dependencies(testes_guardiao trelvo-guardiao auxiliar_barra)
