#include "barra/appbar.hpp"

#include <algorithm>

#include "nucleo/log.hpp"

namespace trelvo::barra {

Posicionamento calcular_posicionamento(const EntradaPosicionamento& e, nucleo::IdJanela janela,
                                       plataforma::ShellAppbar& shell) {
    Posicionamento p;
    const std::int32_t d = e.dpi < 97 ? 96 : e.dpi;
    p.dpi = d;
    const std::int32_t f = std::max<std::int32_t>(2, 2 * d / 96);
    p.faixa = f;
    std::int32_t b = e.altura_px * d / 96;
    const bool esconde = modo_que_esconde(e.modo);
    const std::int32_t r = esconde ? f : b;
    p.reserva = r;

    plataforma::RegistroAppbar reg;
    reg.janela = janela;
    reg.borda = e.na_base ? plataforma::kBordaBase : plataforma::kBordaTopo;
    std::int32_t y = 0;
    if (e.na_base) {
        reg.retangulo = {e.tela.esquerda, e.tela.base - r, e.tela.direita, e.tela.base};
        shell.consultar_posicao(reg);
        reg.retangulo.topo = reg.retangulo.base - r;
        shell.definir_posicao(reg);
        y = reg.retangulo.base - b;
    } else {
        reg.retangulo = {e.tela.esquerda, e.tela.topo, e.tela.direita, e.tela.topo + r};
        shell.consultar_posicao(reg);
        reg.retangulo.base = reg.retangulo.topo + r;
        shell.definir_posicao(reg);
        y = reg.retangulo.topo;
    }
    p.registro = reg;
    std::int32_t x = reg.retangulo.esquerda;
    std::int32_t l = reg.retangulo.direita - reg.retangulo.esquerda;
    // A window manager that places every window itself (weston's for XWayland) keeps the bar where it
    // put it: the bar fits there, as wide as the monitor less the gap kept at its left, on both sides.
    const auto& t = e.tela;
    if (const auto& o = e.lugar_imposto;
        o && o->x >= t.esquerda && o->x < t.direita && o->y >= t.topo && o->y < t.base) {
        const std::int32_t cabe = t.direita - o->x - (o->x - t.esquerda);
        x = o->x;
        y = o->y;
        l = cabe > 0 ? cabe : t.direita - o->x;
    }
    p.barra = {x, y, l, b};

    if (esconde && e.recolhida && !e.tela_cheia) {
        const std::int32_t yf = e.na_base ? y + b - f : y;
        p.janela = {x, yf, l, f};
        p.visivel = true;
        p.motivo = "faixa recolhida";
        return p;
    }
    if (e.largura_pilula > 0) {
        const std::int32_t inset = 3 * d / 96;
        const std::int32_t margem = 12 * d / 96;
        const std::int32_t u = std::max<std::int32_t>(1, std::min(e.largura_pilula, l - 2 * margem));
        x += (l - u) / 2;
        y += inset;
        b -= 2 * inset;
        l = u;
    }
    p.janela = {x, y, l, b};
    p.visivel = !e.tela_cheia;
    p.motivo = e.tela_cheia ? "tela cheia" : "barra à mostra";
    return p;
}

std::optional<ResultadoPosicionar> posicionar_barra(EstadoDaJanelaDaBarra& estado, AmbienteBarra& ambiente,
                                                    nucleo::IdJanela janela) {
    if (estado.posicionando.exchange(true)) return std::nullopt;
    struct Liberar {
        std::atomic<bool>& f;
        ~Liberar() { f.store(false); }
    } liberar{estado.posicionando};

    EntradaPosicionamento e;
    e.altura_px = estado.altura_px.load();
    e.na_base = estado.na_base.load();
    e.modo = estado.modo_esconder.load();
    e.recolhida = estado.recolhida.load();
    e.largura_pilula = estado.largura_pilula.load();
    e.tela_cheia = estado.tela_cheia.load();
    e.dpi = ambiente.janela->dpi(janela);
    e.tela = ambiente.janela->tela_primaria();
    if (const auto o = estado.lugar_imposto.ler(); o.largura > 0) e.lugar_imposto = plataforma::Ponto{o.x, o.y};

    ResultadoPosicionar res;
    res.posicao = calcular_posicionamento(e, janela, *ambiente.shell);
    const auto& p = res.posicao;
    estado.dpi_da_barra.store(p.dpi);
    estado.retangulo_da_barra.gravar(p.barra);
    estado.retangulo_da_janela.gravar(p.janela);

    if (estado.barra_visivel.exchange(p.visivel) != p.visivel) {
        estado.visibilidade.acordar();
        res.mensagem = std::string("VISIVEL=") + (p.visivel ? "true" : "false") + " motivo=" + p.motivo;
        nucleo::registrar_log("info", "atalhos", *res.mensagem);
    }
    if (!p.visivel) {
        ambiente.janela->ocultar(janela);
    } else {
        ambiente.janela->mostrar_sem_ativar(janela);
        (void)ambiente.janela->mover_por_cima(janela, p.janela);  // a refusal is ignored
    }
    return res;
}

std::uint32_t mensagem_fechar_para_instalador(EstadoDaJanelaDaBarra& estado, plataforma::JanelaDaBarra& janela) {
    auto v = estado.mensagem_instalador.load();
    if (v == 0) {
        // Registering the same name twice gives the same value, so a race is harmless.
        v = janela.registrar_mensagem("Trelvo.fechar-para-instalador");
        estado.mensagem_instalador.store(v);
    }
    return v;
}

void registrar_appbar(EstadoDaJanelaDaBarra& estado, AmbienteBarra& ambiente, nucleo::IdJanela janela, bool na_base) {
    auto& j = *ambiente.janela;
    estado.na_base.store(na_base);
    estado.janela_da_barra.store(janela);
    mensagem_fechar_para_instalador(estado, j);
    j.marcar_como_barra(janela);
    j.registrar_gancho_do_shell(janela);
    plataforma::RegistroAppbar reg;
    reg.janela = janela;
    ambiente.shell->nova(reg);
    posicionar_barra(estado, ambiente, janela);
}

namespace {

void reposicionar_se_registrada(EstadoDaJanelaDaBarra& estado, AmbienteBarra& ambiente) {
    const auto j = estado.janela_da_barra.load();
    if (j != 0 && ambiente.janela) posicionar_barra(estado, ambiente, j);
}

}  // namespace

void aplicar_altura_da_barra(EstadoDaJanelaDaBarra& estado, AmbienteBarra& ambiente, std::int32_t px) {
    estado.altura_px.store(px);
    reposicionar_se_registrada(estado, ambiente);
}

void aplicar_posicao_da_barra(EstadoDaJanelaDaBarra& estado, AmbienteBarra& ambiente, bool base) {
    estado.na_base.store(base);
    // Another edge is asked of the window manager afresh.
    estado.lugar_imposto.gravar({});
    reposicionar_se_registrada(estado, ambiente);
}

void aplicar_ocultacao(EstadoDaJanelaDaBarra& estado, AmbienteBarra& ambiente, bool oculta, bool,
                       nucleo::ModoEsconder modo) {
    estado.recolhida.store(oculta);
    if (estado.modo_esconder.exchange(modo) != modo) estado.pulso.acordar();
    reposicionar_se_registrada(estado, ambiente);
}

void aplicar_largura_flutuante(EstadoDaJanelaDaBarra& estado, AmbienteBarra& ambiente, std::int32_t largura) {
    largura = std::max<std::int32_t>(0, largura);
    if (estado.largura_pilula.exchange(largura) == largura) return;
    const auto j = estado.janela_da_barra.load();
    if (j == 0 || !ambiente.janela) return;
    (void)ambiente.janela->arredondar_cantos(j, largura > 0);  // a refusal is ignored
    posicionar_barra(estado, ambiente, j);
}

nucleo::Json comando_aplicar_ocultar_barra(bool oculta, nucleo::ModoEsconder modo, bool oculta_sem_tecla_windows,
                                           const Postador& postar, EstadoDaJanelaDaBarra& estado,
                                           AmbienteBarra& ambiente) {
    if (postar) {
        (void)postar([&estado, &ambiente, oculta, modo, oculta_sem_tecla_windows] {
            aplicar_ocultacao(estado, ambiente, oculta, oculta_sem_tecla_windows, modo);
        });
    }
    return nucleo::Json(nullptr);
}

nucleo::Json comando_largura_flutuante(std::int32_t largura, const Postador& postar,
                                       std::function<AmbienteBarra*()> ambiente_docado, EstadoDaJanelaDaBarra& estado) {
    if (postar)
        (void)postar([&estado, docado = std::move(ambiente_docado), largura] {
            AmbienteBarra sem_barra;
            AmbienteBarra* a = docado ? docado() : nullptr;
            aplicar_largura_flutuante(estado, a ? *a : sem_barra, largura);
        });
    return nucleo::Json(nullptr);
}

nucleo::Resultado<nucleo::Json> comando_faixa_coberta(const EstadoDaJanelaDaBarra& estado) {
    return nucleo::Json(estado.barra_coberta.load());
}

}  // namespace trelvo::barra
