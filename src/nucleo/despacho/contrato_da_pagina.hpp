#pragma once
// The page's side of the IPC contract (web/src/ponte/contrato.ts), written
// from the command, reply and event tables, the stored configuration's keys
// and the records' field tables, so the page is type-checked against the
// same declarations the back end reads and writes with.
#include <span>
#include <string_view>
#include <vector>

#include "nucleo/despacho/eventos.hpp"
#include "nucleo/registro.hpp"

namespace trelvo::nucleo {

//   <programa> <arquivo>              writes the module
//   <programa> --verificar <arquivo>  exits 1 when the file differs
// registros: every record a reply or event carries to the page, the ones
// nested in others included.
int gerar_contrato(int argc, char** argv, const std::vector<FormaDeRegistro>& registros);

// The first event whose payload names a record the page has no shape for:
// neither one of `escritos` nor one a reply names (the page declares those,
// and tsc refuses one left undeclared); empty when every record has a shape.
std::string_view evento_sem_forma(std::span<const DeclaracaoEvento> eventos,
                                  const std::vector<FormaDeRegistro>& escritos);

}  // namespace trelvo::nucleo
