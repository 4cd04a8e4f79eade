#pragma once
// The activation ids of reminder toasts as the "--aviso-agenda" mode reads
// them: the sealed file the reminders wrote, never changed by a click.
#include <functional>
#include <memory>
#include <string_view>

#include "app/aviso_agenda.hpp"
#include "servicos/ativacao.hpp"

namespace trelvo::app {

class DestinosDoArquivo final : public DestinosDeAviso {
public:
    DestinosDoArquivo(std::shared_ptr<servicos::ArquivoDeDestinos> arquivo,
                      std::function<nucleo::Status(std::string_view)> abrir)
        : arquivo_(std::move(arquivo)), abrir_(std::move(abrir)) {}

    std::optional<DestinoAviso> tomar(const std::string& id) override;
    nucleo::Status entrar_na_reuniao(const std::string& link) override;

private:
    std::shared_ptr<servicos::ArquivoDeDestinos> arquivo_;
    std::function<nucleo::Status(std::string_view)> abrir_;
};

}  // namespace trelvo::app
