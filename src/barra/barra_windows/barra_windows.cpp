#include "barra/barra_windows/barra_windows.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <sstream>

#include "nucleo/log.hpp"
#include "nucleo/numeros.hpp"
#include "nucleo/pastas.hpp"
#include "nucleo/sistema.hpp"
#include "nucleo/texto.hpp"
#include "nucleo/thread.hpp"
#include "nucleo/utilidades.hpp"

namespace trelvo::barra {

namespace fs = std::filesystem;

std::optional<nucleo::ModoBarraWindows> modo_barra_windows_de_texto(std::string_view t) {
    return nucleo::enum_de_texto<nucleo::ModoBarraWindows>(t);
}

std::string_view texto_do_modo(nucleo::ModoBarraWindows m) { return nucleo::texto_enum(m); }

std::string_view nome_do_modo_no_log(nucleo::ModoBarraWindows m) {
    switch (m) {
        case nucleo::ModoBarraWindows::Auto:
            return "Auto";
        case nucleo::ModoBarraWindows::Oculta:
            return "Oculta";
        default:
            return "Manter";
    }
}

nucleo::ModoBarraWindows modo_efetivo(bool consentimento_respondido, nucleo::ModoBarraWindows barra_windows) {
    return consentimento_respondido ? barra_windows : nucleo::ModoBarraWindows::Manter;
}

std::optional<std::int64_t> interpretar_estado_salvo(std::string_view t) {
    const auto numero = nucleo::aparar(t);
    if (numero.empty()) return std::nullopt;
    return nucleo::ler_inteiro_com_sinal(numero);
}

namespace {

std::optional<fs::path> caminho_estado_padrao() {
    auto d = nucleo::pasta_de_dados();
    if (!d) return std::nullopt;
    return *d / "barra-windows.estado";
}

}  // namespace

BarraWindows::BarraWindows(OpcoesBarraWindows opcoes)
    : op_(std::move(opcoes)),
      barra_(op_.barra ? *op_.barra : plataforma::barra_tarefas_do_sistema()),
      processos_(op_.processos ? *op_.processos : plataforma::processos_do_sistema()) {
    if (!op_.caminho_estado) op_.caminho_estado = caminho_estado_padrao;
    if (!op_.programa_guardiao) {
        plataforma::Processos* p = &processos_;
        op_.programa_guardiao = [p]() -> std::optional<fs::path> {
            auto exe = p->executavel_atual();
            if (!exe) return std::nullopt;
            fs::path guardiao = exe->parent_path() / kProgramaGuardiao;
            std::error_code ec;
            if (fs::is_regular_file(guardiao, ec)) return guardiao;
            return exe;
        };
    }
}

BarraWindows::~BarraWindows() {
    std::unique_ptr<nucleo::Trabalhador> t;
    {
        std::lock_guard lk(m_mantenedor_);
        t = std::move(mantenedor_);
    }
    if (t) t->parar();
}

std::optional<fs::path> BarraWindows::caminho_estado() { return op_.caminho_estado(); }

std::optional<std::int64_t> BarraWindows::ler_estado_salvo() {
    auto c = caminho_estado();
    if (!c) return std::nullopt;
    // A state is a short number; anything long is not one.
    auto texto = nucleo::ler_arquivo(*c, nullptr, 127);
    if (!texto) return std::nullopt;
    return interpretar_estado_salvo(*texto);
}

void BarraWindows::mostrar_sem_trava(bool mostrar) {
    if (mostrar) barra_.mostrar_todas();
    else barra_.esconder_primaria();
}

void BarraWindows::mostrar_barras(bool mostrar) {
    mostrar_sem_trava(mostrar);
    if (mostrar) parar_mantenedor_ocioso();
}

bool BarraWindows::presente() {
    try {
        return barra_.existe();
    } catch (const std::exception& e) {
        nucleo::registrar_log("aviso", "barra-windows", std::string("não foi possível procurar a barra: ") + e.what());
        return false;
    }
}

void BarraWindows::restaurar_estado_sem_trava(std::int64_t estado) {
    nucleo::registrar_log(
        "info", "barra-windows",
        "restaurar " + std::string(nucleo::kBarraDoSistema) + " (estado " + std::to_string(estado) + ")");
    if (barra_.existe()) barra_.definir_estado(estado);
    mostrar_sem_trava(true);
    if (auto c = caminho_estado()) {
        std::error_code ec;
        fs::remove(*c, ec);
    }
}

void BarraWindows::restaurar_estado(std::int64_t estado) {
    {
        std::lock_guard lk(trava_);
        restaurar_estado_sem_trava(estado);
    }
    parar_mantenedor_ocioso();
}

void BarraWindows::restaurar_sem_trava() {
    oculta_ligada = false;
    if (auto e = ler_estado_salvo()) restaurar_estado_sem_trava(*e);
    else mostrar_sem_trava(true);
}

void BarraWindows::restaurar() {
    oculta_ligada = false;
    {
        std::lock_guard lk(trava_);
        restaurar_sem_trava();
    }
    parar_mantenedor_ocioso();
}

void BarraWindows::restaurar_no_panico() {
    oculta_ligada = false;
    // A healthy holder lets go at once; a crashed one never will.
    std::unique_lock lk(trava_, std::chrono::milliseconds(300));
    restaurar_sem_trava();
}

void BarraWindows::aplicar(nucleo::ModoBarraWindows modo) {
    aplicar_sem_parar(modo);
    parar_mantenedor_ocioso();
}

void BarraWindows::aplicar_sem_parar(nucleo::ModoBarraWindows modo) {
    // A taskbar without auto-hide is left as it is, as "manter" leaves it; the settings say why.
    if (modo == nucleo::ModoBarraWindows::Auto && !barra_.serve_auto_ocultar()) {
        nucleo::registrar_aviso_uma_vez(
            "barra-windows-auto", "barra-windows",
            std::string(nucleo::kBarraDoSistema) +
                ": não há ocultação automática para ligar; o modo Auto os deixa como estão");
        modo = nucleo::ModoBarraWindows::Manter;
    }
    try {
        std::lock_guard lk(trava_);
        if (modo == nucleo::ModoBarraWindows::Manter) {
            alterada = false;
            oculta_ligada = false;
            if (auto e = ler_estado_salvo()) restaurar_estado_sem_trava(*e);
            return;
        }
        const std::optional<std::int64_t> salvo = ler_estado_salvo();
        std::int64_t estado = 0;
        if (salvo) estado = *salvo;
        else if (barra_.existe()) estado = barra_.ler_estado().value_or(0);
        nucleo::registrar_log("info", "barra-windows",
                              std::string(nucleo::kBarraDoSistema) + ": modo " +
                                  std::string(nome_do_modo_no_log(modo)) + " (estado original " +
                                  std::to_string(estado) + ")");

        // Without the saved state nothing could give the taskbar back later,
        // so a failed write leaves it exactly as it is.
        const auto caminho = caminho_estado();
        nucleo::Status gravado = caminho ? nucleo::gravar_arquivo_atomico(*caminho, std::to_string(estado), 0600)
                                         : nucleo::Status(nucleo::erro("pasta de dados indisponível"));
        if (!gravado) {
            nucleo::registrar_log("erro", "barra-windows",
                                  "não foi possível salvar o estado de " + std::string(nucleo::kBarraDoSistema) +
                                      "; fica como está: " + gravado.erro());
            // Still changed only if an earlier apply changed it and its state is on disk.
            alterada = salvo.has_value();
            if (!salvo) oculta_ligada = false;
            return;
        }

        if (!guardiao_lancado.exchange(true)) {
            if (auto programa = op_.programa_guardiao()) {
                processos_.iniciar_destacado(
                    *programa, {"--lancar-guardiao", std::to_string(processos_.pid_atual()), std::to_string(estado)});
            }
        }
        if (barra_.existe()) barra_.definir_estado(estado | plataforma::kBarraAutoOcultar);
        alterada = true;
        oculta_ligada = (modo == nucleo::ModoBarraWindows::Oculta);
        mostrar_sem_trava(modo != nucleo::ModoBarraWindows::Oculta);
        if (modo == nucleo::ModoBarraWindows::Oculta) iniciar_mantenedor();
    } catch (const std::exception& e) {
        nucleo::registrar_log("erro", "barra-windows",
                              "falha ao aplicar o modo de " + std::string(nucleo::kBarraDoSistema) + ": " + e.what());
    }
}

void BarraWindows::passo_do_mantenedor() {
    if (!oculta_ligada) return;
    std::lock_guard lk(trava_);
    if (oculta_ligada && barra_.existe() && barra_.primaria_visivel() && oculta_ligada) barra_.esconder_primaria();
}

void BarraWindows::iniciar_mantenedor() {
    std::lock_guard lk(m_mantenedor_);
    if (mantenedor_iniciado.exchange(true)) return;
    auto t = std::make_unique<nucleo::Trabalhador>("barra-windows", "barra-windows");
    nucleo::Trabalhador* const eu = t.get();
    // A taskbar that sends notices wakes the keeper when one may have shown (the other docks on
    // X: a dock started later, or shown again by its program); otherwise it looks at intervals.
    const bool por_avisos = barra_.avisa_mudancas();
    if (por_avisos) t->ao_acordar([this] { barra_.acordar(); });
    const nucleo::Status s = t->iniciar([this, eu, por_avisos] {
        for (;;) {
            nucleo::executar_protegido("barra-windows", [this] { passo_do_mantenedor(); });
            if (!por_avisos) {
                if (!eu->dormir_por(op_.intervalo_mantenedor)) return;
                continue;
            }
            nucleo::executar_protegido("barra-windows", [this] { barra_.esperar_mudanca(op_.intervalo_sem_aviso); });
            if (eu->parado()) return;
        }
    });
    if (!s) {
        mantenedor_iniciado = false;
        nucleo::registrar_log("erro", "barra-windows", "o mantenedor não pôde começar: " + s.erro());
        return;
    }
    mantenedor_ = std::move(t);
}

void BarraWindows::parar_mantenedor_ocioso() {
    std::unique_ptr<nucleo::Trabalhador> t;
    {
        std::lock_guard lk(m_mantenedor_);
        // Hidden again meanwhile: its keeper stays.
        if (oculta_ligada) return;
        t = std::move(mantenedor_);
        if (t) mantenedor_iniciado = false;
    }
    // Outside the lock, and outside trava_, which the keeper's step takes.
    if (t) t->parar();
}

namespace {
std::mutex m_instancia;
// Never destroyed: threads and the fatal-error path may use it until the very end.
std::atomic<BarraWindows*> instancia_atual{nullptr};
}  // namespace

BarraWindows& barra_windows() {
    if (auto* p = instancia_atual.load()) return *p;
    std::lock_guard lk(m_instancia);
    if (!instancia_atual.load()) instancia_atual = new BarraWindows();
    return *instancia_atual.load();
}

void instalar_barra_windows(std::unique_ptr<BarraWindows> nova) {
    std::lock_guard lk(m_instancia);
    // An earlier instance is left alive: a thread may still be using it.
    instancia_atual = nova.release();
}

void aplicar_barra_windows(nucleo::ModoBarraWindows modo) { barra_windows().aplicar(modo); }
void restaurar_barra_windows() { barra_windows().restaurar(); }
void restaurar_estado_barra_windows(std::int64_t estado) { barra_windows().restaurar_estado(estado); }
void mostrar_barras_windows(bool mostrar) { barra_windows().mostrar_barras(mostrar); }
std::optional<std::int64_t> ler_estado_salvo() { return barra_windows().ler_estado_salvo(); }
std::optional<fs::path> caminho_estado_barra_windows() { return barra_windows().caminho_estado(); }

}  // namespace trelvo::barra
