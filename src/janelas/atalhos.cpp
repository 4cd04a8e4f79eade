#include "janelas/atalhos.hpp"

#include <cstdio>

namespace trelvo::janelas {

namespace {

using Instante = std::chrono::steady_clock::time_point;
using std::chrono::milliseconds;

std::string hex(std::uint64_t v, int digitos) {
    char b[32];
    std::snprintf(b, sizeof b, "%0*llX", digitos, static_cast<unsigned long long>(v));
    return b;
}

const char* bo(bool v) { return v ? "true" : "false"; }

template <typename T>
std::string opcional(const std::optional<T>& v) {
    return v ? "Some(" + std::to_string(*v) + ")" : "None";
}

void log(const AmbientePasso& a, std::string_view nivel, const std::string& msg) {
    if (a.registrar) a.registrar(nivel, msg);
}

std::string espacos(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

}  // namespace

std::uint64_t microssegundos(std::int64_t ns) { return ns <= 0 ? 0 : static_cast<std::uint64_t>(ns / 1000); }

void observar_fila_do_gancho(FilaGancho& fila, CanalGancho& canal, const std::function<std::int64_t()>& relogio_ns,
                             const std::function<std::uint32_t()>& injetar) {
    for (;;) {
        auto e = fila.retirar();
        if (!e) {
            if (!fila.esperar()) return;
            continue;
        }
        MensagemGancho m{std::nullopt, std::move(*e)};
        if (const auto* t = std::get_if<Tecla>(&m.evento); t && t->atalhoCapturado) {
            const auto t0 = relogio_ns ? relogio_ns() : 0;
            const auto eventos = injetar ? injetar() : 0;
            const auto t1 = relogio_ns ? relogio_ns() : 0;
            m.injecao = Injecao{microssegundos(t0 - t->entrada_ns), eventos, microssegundos(t1 - t0)};
        }
        if (!canal.enviar(std::move(m))) return;
    }
}

bool JanelaDeLog::admite(Instante agora) {
    if (!inicio || agora - *inicio >= std::chrono::seconds(60)) {
        inicio = agora;
        contagem = 1;
        return true;
    }
    if (contagem <= 19) {
        ++contagem;
        return true;
    }
    return false;
}

EstadoPasso::EstadoPasso(AmbientePasso a) : amb(std::move(a)) { ultimoRelatorio = amb.relogio->monotonico(); }

void emitir_tecla_windows(const AmbientePasso& a, bool apertada, std::uint8_t amostra, std::uint8_t gancho) {
    if (!a.emitir) return;
    nucleo::Json p = nucleo::Json::object();
    p["apertada"] = apertada;
    const auto r = a.emitir("tecla-windows", p);
    if (!r) return;
    log(a, "info",
        std::string("tecla-windows ") + (apertada ? "apertada" : "solta") + ": " +
            (*r ? "emitida" : "falha ao emitir") + " amostra=" + std::to_string(amostra) +
            " gancho=" + std::to_string(gancho));
}

void emitir_atalho_barra(const AmbientePasso& a, const Captura& c) {
    if (!a.emitir) return;
    nucleo::Json p = nucleo::Json::object();
    p["n"] = c.n;
    p["nova"] = c.nova;
    p["tick"] = c.tempo;
    const auto r = a.emitir("atalho-barra", p);
    if (!r) return;
    const std::string base =
        "atalho-barra n=" + std::to_string(c.n) + " nova=" + bo(c.nova) + " tick=" + std::to_string(c.tempo) + ": ";
    if (*r) log(a, "info", base + "emitido");
    else log(a, "aviso", base + "falha ao emitir");
}

void pedir_reinstalacao_gancho(const AmbientePasso& a, const std::string& motivo) {
    if (!a.postar_reinstalacao) return;
    const auto agora_ms = a.agora_ms ? a.agora_ms() : 0;
    const auto r = a.postar_reinstalacao();
    if (!r) return;  // no hook thread yet
    const std::string msg = "gancho pedido de reinstalação tick=" + std::to_string(agora_ms) + " motivo=" + motivo;
    if (*r) log(a, "info", msg);
    else log(a, "aviso", msg + ": a thread do gancho não recebe mais pedidos");
}

namespace {

void registrar_reinstalacao(EstadoPasso& s, const Reinstalacao& r) {
    const std::string campos = "inicio_tick=" + std::to_string(r.inicio_ms) + " fim_tick=" + std::to_string(r.fim_ms) +
                               " anterior_removido=" + bo(r.anteriorRemovido) +
                               " tid_instalou=" + std::to_string(r.tidInstalou) +
                               " tid_bombeia=" + std::to_string(r.tidBombeia);
    if (r.falhou) {
        log(s.amb, "aviso", "falha ao reinstalar gancho " + campos);
    } else {
        s.superPeloGancho = 0;
        log(s.amb, "info", "gancho reinstalado " + campos);
    }
}

struct Acumulado {
    std::uint8_t vistos = 0, baixas = 0, descidas = 0;
    bool perda = false;
};

void tratar_tecla(EstadoPasso& s, const Tecla& t, const std::optional<Injecao>& inj, Acumulado& ac, Instante agora) {
    const auto& a = s.amb;
    if (t.soltaSemAperto) {
        log(a, "aviso",
            "gancho perdeu eventos: soltura sem aperto tecla=" + std::string(plataforma::nome_da_tecla(t.tecla)) +
                " tick=" + std::to_string(t.tempo));
        ac.perda = true;
    }
    if (t.atalhoCapturado) {
        const auto& c = *t.atalhoCapturado;
        s.capturou = true;
        s.tempoCaptura = c.tempo;
        const auto fila_us = microssegundos((a.relogio_ns ? a.relogio_ns() : 0) - t.entrada_ns);
        log(a, "info",
            "gancho fila retirado n=" + std::to_string(c.n) + " nova=" + bo(c.nova) +
                " tick=" + std::to_string(c.tempo) + " fila_us=" + std::to_string(fila_us));
        emitir_atalho_barra(a, c);
    }
    const bool recente = s.capturou && static_cast<std::uint32_t>(t.tempo - s.tempoCaptura) < 10000u;
    if (t.teclasSuperDaTecla != 0) {
        const std::uint8_t b = t.teclasSuperDaTecla;
        ac.vistos |= b;
        if (t.solta) {
            ac.baixas &= static_cast<std::uint8_t>(~b);
            if (recente) s.aposSoltura = AposSoltura{t.tempo, agora + milliseconds(20)};
        } else {
            ac.descidas |= b;
            ac.baixas |= b;
        }
        if (recente || s.janelaTecla.admite(agora)) {
            const auto agora_ms = a.agora_ms ? a.agora_ms() : 0;
            log(a, "info",
                "gancho tecla-windows tecla=" + std::string(plataforma::nome_da_tecla(t.tecla)) + " codigo=0x" +
                    hex(t.codigo, 2) + " solta=" + bo(t.solta) + espacos(10) + "(injetada=" + bo(t.injetada) +
                    " propria=" + bo(t.propria) + ")" + espacos(10) + "tick=" + std::to_string(t.tempo) +
                    " idade_ao_registrar_ms=" + std::to_string(static_cast<std::uint32_t>(agora_ms - t.tempo)) +
                    " encaminhada=true");
        }
    }
    if (t.decisao && (recente || s.janelaCaptura.admite(agora))) {
        const auto& d = *t.decisao;
        const auto eventos = inj ? std::optional<std::uint32_t>(inj->eventos) : std::nullopt;
        const auto mus = inj ? std::optional<std::uint64_t>(inj->mascaraUs) : std::nullopt;
        const auto ius = inj ? std::optional<std::uint64_t>(inj->injecaoUs) : std::nullopt;
        log(a, inj && inj->eventos != 2 ? "aviso" : "info",
            "gancho captura tecla=" + std::string(plataforma::nome_da_tecla(t.tecla)) + " solta=" + bo(t.solta) +
                " injetada=" + bo(t.injetada) + " tick=" + std::to_string(t.tempo) + espacos(10) + "TECLAS_WINDOWS=0x" +
                hex(d.teclasSuper, 2) + " outro=" + bo(d.outro) + " shift=" + bo(d.shift) +
                " VISIVEL=" + bo(d.visivel) + " substitui=" + bo(d.substitui) + " captura=" + bo(d.engolida) +
                " enfileirado=" + bo(t.atalhoCapturado.has_value()) + " mascara_injetada=" + opcional(eventos) +
                espacos(10) + "mascara_us=" + opcional(mus) + " injecao_us=" + opcional(ius));
    }
}

}  // namespace

void passo_de_atalhos(EstadoPasso& s, bool emitirTeclaWindows, std::chrono::milliseconds espera) {
    auto& a = s.amb;
    auto& relogio = *a.relogio;
    if (s.aposSoltura) {
        const auto agora = relogio.monotonico();
        const auto restante = s.aposSoltura->prazo > agora
                                  ? std::chrono::duration_cast<milliseconds>(s.aposSoltura->prazo - agora)
                                  : milliseconds(0);
        if (restante < std::chrono::seconds(1) && restante < espera) espera = restante;
    }
    std::vector<MensagemGancho> mensagens;
    if (a.canal) {
        if (auto m = a.canal->receber_por(espera)) {
            mensagens.push_back(std::move(*m));
            while (mensagens.size() < kMensagensPorPasso) {
                auto mais = a.canal->tentar_receber();
                if (!mais) break;
                mensagens.push_back(std::move(*mais));
            }
        }
    } else {
        relogio.dormir(espera);
    }
    const auto agora = relogio.monotonico();
    const std::uint8_t amostra = a.teclas_super ? static_cast<std::uint8_t>(a.teclas_super() & 3) : 0;

    if (s.aposSoltura && s.aposSoltura->prazo <= agora) {
        log(a, "info",
            "gancho após soltura tick=" + std::to_string(s.aposSoltura->tempo) + " win_async=0x" + hex(amostra, 2));
        s.aposSoltura.reset();
    }

    Acumulado ac;
    for (const auto& m : mensagens) {
        if (const auto* t = std::get_if<Texto>(&m.evento)) {
            if (t->falhou) log(a, "aviso", t->texto);
            else log(a, "info", t->texto);
        } else if (const auto* i = std::get_if<Instalado>(&m.evento)) {
            log(a, "info",
                "gancho de teclado instalado tick=" + std::to_string(i->instante_ms) + " tid_instalou=" +
                    std::to_string(i->tidInstalou) + " tid_bombeia=" + std::to_string(i->tidBombeia));
        } else if (const auto* r = std::get_if<Reinstalacao>(&m.evento)) {
            registrar_reinstalacao(s, *r);
        } else if (const auto* k = std::get_if<Tecla>(&m.evento)) {
            tratar_tecla(s, *k, m.injecao, ac, agora);
        }
    }

    if (a.gancho) {
        std::vector<Reinstalacao> pendentes;
        {
            std::lock_guard lk(a.gancho->m_reinstalacoes);
            pendentes.swap(a.gancho->reinstalacoes_pendentes);
        }
        for (const auto& r : pendentes) registrar_reinstalacao(s, r);
    }

    s.superPeloGancho = static_cast<std::uint8_t>((s.superPeloGancho & ~ac.vistos & amostra) | ac.baixas);

    if (emitirTeclaWindows) {
        const bool apertada = ((amostra & ~ac.vistos) | ac.baixas) != 0;
        if (apertada != s.apertadaEmitida) {
            emitir_tecla_windows(a, apertada, amostra, ac.vistos);
        } else if (!apertada && ac.descidas != 0) {
            emitir_tecla_windows(a, true, amostra, ac.vistos);
            emitir_tecla_windows(a, false, amostra, ac.vistos);
        }
        s.apertadaEmitida = apertada;
    } else {
        s.apertadaEmitida = false;
    }

    if (agora - s.ultimoRelatorio >= std::chrono::seconds(60)) {
        s.ultimoRelatorio = agora;
        const auto maximo = a.gancho ? a.gancho->duracao_maxima_do_gancho.exchange(0) : 0;
        log(a, "info",
            "gancho tempo total max_us=" + std::to_string(microssegundos(static_cast<std::int64_t>(maximo))));
    }

    const auto perdidos = a.gancho ? a.gancho->eventos_perdidos.exchange(0) : 0;
    if (perdidos > 0) log(a, "aviso", "gancho perdeu eventos: fila cheia descartes=" + std::to_string(perdidos));
    if (perdidos > 0 || ac.perda) {
        if (!s.ultimoPedidoPerda || agora - *s.ultimoPedidoPerda >= milliseconds(500)) {
            s.ultimoPedidoPerda = agora;
            pedir_reinstalacao_gancho(a, "perda confirmada");
        }
        return;
    }

    if (amostra != 0 && (!s.ultimoPulso || agora - *s.ultimoPulso >= std::chrono::seconds(5))) {
        s.ultimoPulso = agora;
        const auto agora_ms = a.agora_ms ? a.agora_ms() : 0;
        const auto ultima = a.gancho ? a.gancho->ultima_tecla_real.load() : 0;
        const std::optional<std::uint32_t> idade =
            ultima != 0 ? std::optional<std::uint32_t>(agora_ms - ultima) : std::nullopt;
        const bool houve_tecla = idade && *idade < 5000;
        const std::uint8_t sem_gancho = amostra & static_cast<std::uint8_t>(~s.superPeloGancho);
        log(a, "info",
            "pulso do gancho tick=" + std::to_string(agora_ms) + " win_async=0x" + hex(amostra, 2) +
                " win_sem_gancho=0x" + hex(sem_gancho, 2) + espacos(14) + "houve_tecla=" + bo(houve_tecla) +
                " idade_ms=" + opcional(idade));
        if (sem_gancho != 0 && !houve_tecla && a.teclas_super && (a.teclas_super() & sem_gancho) != 0 &&
            (!s.ultimoPedidoWin || agora - *s.ultimoPedidoWin >= std::chrono::seconds(30))) {
            s.ultimoPedidoWin = agora;
            pedir_reinstalacao_gancho(a, "Win baixa sem evento no pulso");
        }
    }
}

}  // namespace trelvo::janelas

#include "nucleo/despacho/despacho.hpp"

namespace trelvo::janelas {

const char* decidir_atalho_do_webview(EstadoGancho& g, bool visivel, bool substitui, bool barra_em_frente,
                                      bool super_baixo, std::uint8_t n) {
    if (!visivel || !substitui) return "desabilitado";
    if (!barra_em_frente) return "sem_foco";
    if (!super_baixo) return "win_solto";
    auto& slot = g.estado_dos_digitos[n - 1];
    auto atual = slot.load(std::memory_order_acquire);
    for (;;) {
        if (atual == static_cast<std::uint8_t>(EstadoDigito::Visto)) return "ja_visto";
        if (slot.compare_exchange_weak(atual, static_cast<std::uint8_t>(EstadoDigito::Acionado),
                                       std::memory_order_acq_rel))
            return "acionado";
    }
}

void instalar_comandos_atalho(nucleo::Despachante& d, ServicosAtalhoWebview servicos) {
    auto s = std::make_shared<ServicosAtalhoWebview>(std::move(servicos));
    d.instalar<"atalho_do_webview">([s](const nucleo::Chamada<"atalho_do_webview">& c) -> nucleo::RespostaComando {
        const auto& janela = c.janela();
        if (janela.rotulo != "main") return nullptr;
        if (janela.janela_nativa == 0) return nullptr;
        const std::uint8_t n = c.arg<"n">();
        const bool nova = c.arg<"nova">();
        if (n == 0 || n > 10 || !s->amb.gancho) return nullptr;
        const auto& a = s->amb;
        const std::uint32_t agora_ms = a.agora_ms ? a.agora_ms() : 0;
        const bool visivel = s->barra_visivel && s->barra_visivel->load();
        const bool substitui =
            (s->barra_windows_alterada && s->barra_windows_alterada->load()) || a.gancho->super_digito_capturado.load();
        // Each reading only when the earlier outcomes did not already decide.
        const bool em_frente = visivel && substitui && s->janela_da_frente &&
                               s->janela_da_frente() == static_cast<std::uint64_t>(janela.janela_nativa);
        const bool win = em_frente && a.teclas_super && (a.teclas_super() & 3) != 0;
        const std::string resultado = decidir_atalho_do_webview(*a.gancho, visivel, substitui, em_frente, win, n);
        std::uint32_t mascara = 0;
        if (resultado == "acionado" && s->injetar_tecla_neutra) mascara = s->injetar_tecla_neutra();
        const std::uint32_t fim = a.agora_ms ? a.agora_ms() : 0;
        log(a, resultado == "acionado" && mascara != 2 ? "aviso" : "info",
            "atalho-barra webview keydown n=" + std::to_string(n) + " nova=" + bo(nova) +
                " tick=" + std::to_string(agora_ms) + " fim_tick=" + std::to_string(fim) + " resultado=" + resultado +
                " mascara_injetada=" + std::to_string(mascara));
        if (resultado == "acionado") emitir_atalho_barra(a, Captura{agora_ms, n, nova});
        return nullptr;
    });
}

}  // namespace trelvo::janelas
