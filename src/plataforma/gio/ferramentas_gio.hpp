#pragma once
// The small tools' bus and process side: programs started with an argument
// vector, the power actions through logind and the session manager, and the
// keep-awake hold (a logind "idle:sleep" inhibitor plus the screen saver's
// Inhibit). Every bus call has a time limit.
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "plataforma/ferramentas.hpp"

namespace trelvo::plataforma {

struct EnderecosDbus {
    std::string sistema;  // empty: the system bus
    std::string sessao;   // empty: the session bus
    std::chrono::milliseconds limite{3000};
};

bool programa_no_path(const std::string& nome);
// Starts the program (searched on the PATH) without a shell and without
// waiting; its output goes to /dev/null.
nucleo::Status iniciar_programa(const std::vector<std::string>& argv);
nucleo::Status acao_de_energia(AcaoDeEnergia acao, const EnderecosDbus& e = {});
std::shared_ptr<Inibidor> criar_inibidor_dbus(EnderecosDbus e = {});

}  // namespace trelvo::plataforma
