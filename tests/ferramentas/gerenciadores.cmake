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
