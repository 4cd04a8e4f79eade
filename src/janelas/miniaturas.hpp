#pragma once
// The window previews of a panel: one thumbnail per measured box, scaled to
// fit (never enlarged) and centred, replacing the panel's previous ones.
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "nucleo/despacho/argumentos.hpp"
#include "plataforma/miniaturas.hpp"

namespace trelvo::janelas {

// The drawn rectangle of a source of that size in the box: scale
// min(box / source, 1) in double precision, sizes rounded half away from
// zero, centred with halves truncated toward zero. A source size that is
// not positive stands for the box's own.
plataforma::RetanguloMiniatura encaixar_miniatura(const nucleo::LugarMiniatura& lugar,
                                                  std::optional<plataforma::TamanhoDaFonte> fonte);

class MiniaturasDoPainel {
public:
    // Follows the sources' size changes while it lives, and keeps the facility alive as long:
    // the panel service that holds it may outlive the program run that made the facility.
    explicit MiniaturasDoPainel(std::shared_ptr<plataforma::MiniaturasDoSistema> sistema);
    ~MiniaturasDoPainel();
    MiniaturasDoPainel(const MiniaturasDoPainel&) = delete;
    MiniaturasDoPainel& operator=(const MiniaturasDoPainel&) = delete;

    // Replaces every thumbnail by those of the places, drawn into the
    // panel window `destino`; boxes without a positive size and windows
    // that are not listed (or fail) stay empty.
    void mostrar(std::uint64_t destino, const std::vector<nucleo::LugarMiniatura>& lugares,
                 const std::function<bool(nucleo::IdJanela)>& listada);
    // Releases them all (the panel closed or was replaced).
    void descartar();
    std::size_t registradas() const;

private:
    using Registro = plataforma::MiniaturasDoSistema::Registro;
    // A source changed size: fitted again in its own box.
    void reajustar(Registro r);

    const std::shared_ptr<plataforma::MiniaturasDoSistema> dono_;
    plataforma::MiniaturasDoSistema& sistema_;
    mutable std::mutex m_;  // guards registradas_ alone; taken before the facility's own lock
    std::vector<std::pair<Registro, nucleo::LugarMiniatura>> registradas_;
};

}  // namespace trelvo::janelas
