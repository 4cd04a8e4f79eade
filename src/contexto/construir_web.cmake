# Runs the page build (vite) into SAIDA. Called by the build with -DRAIZ=...
# -DSAIDA=...; fails with a clear message when the npm packages are missing.
if(NOT EXISTS "${RAIZ}/node_modules/.bin/vite")
  message(FATAL_ERROR
    "node_modules ausente em ${RAIZ}: rode scripts/instalar (ou npm ci) antes de compilar; "
    "a página é construída com vite e embutida no programa.")
endif()
execute_process(
  COMMAND npx --no-install vite build web --outDir "${SAIDA}" --emptyOutDir --logLevel warn
  WORKING_DIRECTORY "${RAIZ}"
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "a construção da página (vite build web) falhou: ${rc}")
endif()
