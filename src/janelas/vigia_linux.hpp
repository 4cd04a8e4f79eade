#pragma once
// The window-list watcher on this desktop: the X11 window list on a
// connection of its own, desktop entries and the icon theme for identities
// and icons, the pinned launchers in the data folder's "fixados" and
// GNOME's favourites (the taskbar's registry value does not exist here).
#include <memory>

#include "janelas/comandos.hpp"
#include "janelas/vigia.hpp"
#include "plataforma/janelas_atalho.hpp"
#include "plataforma/miniaturas.hpp"

namespace trelvo::janelas {

// Nullptr when there is no display (logged once at "aviso"); the thread is
// not started yet.
std::unique_ptr<VigiaEstadoBarra> criar_vigia_estado_barra(EstadoJanelas& estado, VarreduraDeJanelas::Emissor emitir);

// The window facility of the shortcut and window commands: X11 windows on a
// connection of its own, the published list, launches through GIO. Nullptr
// when there is no display (logged once at "aviso"). A pin whose program
// ends with a failure at once is emitted as "fixado-encerrado"
// {atalho, motivo}.
std::shared_ptr<plataforma::JanelasAtalho> criar_janelas_do_app(EstadoJanelas& estado,
                                                                VarreduraDeJanelas::Emissor emitir = {});

// Live thumbnails on this desktop (unavailable without a display).
std::unique_ptr<plataforma::MiniaturasDoSistema> criar_miniaturas_do_sistema();

// Where dropped paths are pinned: the data folder's "fixados".
std::optional<std::filesystem::path> pasta_de_fixados();

// What pinning a running window reads here: the X11 window list on a
// connection of its own, the desktop entries (the pinned ones last, as the
// watcher reads them) and /proc. None without a display.
std::optional<FontesDeFixarJanela> abrir_fontes_de_fixar();

// The Start menu's applications: the installed desktop entries (not the
// pins), started through GIO.
std::shared_ptr<AplicativosDoMenu> criar_aplicativos_do_menu();

}  // namespace trelvo::janelas
