# trelvo_teste_por_gerenciador(NOME COMMAND programa [arg...] [TIMEOUT s] [ENVIRONMENT var=valor...])
# One end-to-end test per window manager (NOME_openbox, NOME_xfwm4, NOME_i3),
# each on a virtual display of its own with that manager, shared by all the
# cases of the program. "@GERENCIADOR@" in the environment becomes the
# manager's name.
include_guard(GLOBAL)

function(trelvo_teste_por_gerenciador nome)
  cmake_parse_arguments(T "" "TIMEOUT" "COMMAND;ENVIRONMENT" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  foreach(g openbox xfwm4 i3)
    add_test(NAME ${nome}_${g}
      COMMAND ${PROJECT_SOURCE_DIR}/tests/ferramentas/com-xvfb --gerenciador ${g} ${T_COMMAND})
    set_tests_properties(${nome}_${g} PROPERTIES TIMEOUT ${T_TIMEOUT} LABELS "xvfb;${g}")
    if(T_ENVIRONMENT)
      string(REPLACE "@GERENCIADOR@" "${g}" ambiente "${T_ENVIRONMENT}")
      set_tests_properties(${nome}_${g} PROPERTIES ENVIRONMENT "${ambiente}")
    endif()
  endforeach()
endfunction()

# trelvo_teste_com_sway(NOME COMMAND programa [arg...] [TIMEOUT s] [LABELS rótulo...])
# An end-to-end test beside a private sway (tests/ferramentas/com-sway),
# started from a folder only its owner can enter, as a clone inside a private
# folder is: nothing run as sway's user may rely on entering it. The runs of a
# Wayland compositor with its XWayland (sway, KWin, GNOME Shell) take turns:
# KWin's and GNOME Shell's side by side made each other's runs fail.
function(trelvo_teste_com_sway nome)
  cmake_parse_arguments(T "" "TIMEOUT" "COMMAND;LABELS" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  set(privada ${PROJECT_BINARY_DIR}/pasta-privada)
  file(MAKE_DIRECTORY ${privada})
  file(CHMOD ${privada} DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  add_test(NAME ${nome} COMMAND ${PROJECT_SOURCE_DIR}/tests/ferramentas/com-sway ${T_COMMAND}
    WORKING_DIRECTORY ${privada})
  set_tests_properties(${nome} PROPERTIES TIMEOUT ${T_TIMEOUT} LABELS "${T_LABELS}" RESOURCE_LOCK compositor_wayland)
endfunction()
