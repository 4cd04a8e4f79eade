#include "barra/cores.hpp"

#include <cstdio>
#include <mutex>

#include "nucleo/log.hpp"
#include "nucleo/sistema.hpp"
#include "nucleo/thread.hpp"

namespace trelvo::barra {

std::string formatar_cor(plataforma::CorRgb c) {
    char s[8];
    std::snprintf(s, sizeof s, "#%02x%02x%02x", c.r, c.g, c.b);
    return s;
}

void to_json(nucleo::Json& j, const CoresSistema& c) { nucleo::escrever_registro(j, c); }
void to_json(nucleo::Json& j, const EstadoTema& e) { nucleo::escrever_registro(j, e); }

EstadoMaterial& estado_material() {
    static EstadoMaterial* m = new EstadoMaterial();  // read by threads that may outlive static destruction
    return *m;
}

void aplicar_material_translucido(EstadoMaterial& m, bool transparencia) {
    m.transparencia_sistema.store(transparencia);
    auto* janela = m.janela.load();
    if (!janela) return;
    const bool aceito = janela->aplicar(transparencia);
    if (!transparencia) return;
    if (!aceito)
        nucleo::registrar_log(
            "aviso", "material",
            std::string(nucleo::deste_sistema({"o Windows recusou o material translúcido; a barra fica sólida",
                                               "o compositor recusou o material translúcido; a barra fica sólida"})));
    m.acrilico_aceito.store(aceito);
}

std::optional<CoresSistema> ler_cores_sistema(plataforma::AparenciaDoSistema& a, const EstadoMaterial& m) {
    auto cores = a.cores_de_destaque();
    if (!cores) return std::nullopt;
    return CoresSistema{formatar_cor(cores->claro), formatar_cor(cores->escuro),
                        m.transparencia_sistema.load() && m.acrilico_aceito.load()};
}

ManipuladorCores::ManipuladorCores(plataforma::AparenciaDoSistema& aparencia, EstadoMaterial& material, Emitir emitir,
                                   std::optional<CoresSistema> inicial)
    : aparencia_(aparencia), material_(material), emitir_(std::move(emitir)), ultimo_(std::move(inicial)) {}

void ManipuladorCores::mudaram() {
    // One at a time, so two quick changes emit in order and never twice.
    std::lock_guard lk(m_);
    aplicar_material_translucido(material_, aparencia_.transparencia().value_or(true));
    auto novo = ler_cores_sistema(aparencia_, material_);
    if (novo == ultimo_) return;
    ultimo_ = novo;
    emitir_(nucleo::json_ou_nulo(novo));
}

nucleo::Status acompanhar_cores_sistema(std::shared_ptr<plataforma::AparenciaDoSistema> aparencia,
                                        EstadoMaterial& material, ManipuladorCores::Emitir emitir) {
    auto inicial = ler_cores_sistema(*aparencia, material);
    auto manipulador = std::make_shared<ManipuladorCores>(*aparencia, material, std::move(emitir), std::move(inicial));
    // The subscription keeps the handler alive; it ends with the settings it
    // reads, so it holds no share of them (that would keep both for good).
    nucleo::Status s = aparencia->acompanhar(
        [manipulador] { nucleo::executar_protegido("sistema", [&] { manipulador->mudaram(); }); });
    if (!s)
        nucleo::registrar_aviso_uma_vez(
            "cores-sistema", "sistema",
            std::string(nucleo::deste_sistema({"não foi possível acompanhar a aparência do Windows: ",
                                               "não foi possível acompanhar a aparência do sistema: "})) +
                s.erro());
    return s;
}

nucleo::Resultado<nucleo::Json> tema_windows(plataforma::TemaDoSistema& t, std::optional<bool> escuro,
                                             std::optional<bool> sistema_escuro) {
    if (!t.disponivel()) {
        // Nothing here tells or takes the scheme: the reply says so before any
        // press, and a press that still arrives answers why.
        nucleo::registrar_aviso_uma_vez(
            "tema", "sistema",
            std::string(nucleo::deste_sistema(
                {"troca de tema indisponível",
                 "este desktop não tem configuração de tema claro ou escuro para seguir nem trocar"})));
        if (escuro) return nucleo::erro(std::string(kTemaSemFonte));
        return nucleo::Json(EstadoTema{.semFonte = true});
    }
    const bool gravavel = t.gravavel();
    if (escuro && !gravavel) {
        nucleo::registrar_aviso_uma_vez("tema-so-leitura", "sistema",
                                        "o tema só pode ser lido aqui; a troca é feita nas configurações do desktop");
        return nucleo::erro(std::string(kTemaSoLeitura));
    }
    if (escuro) {
        nucleo::Status s = t.escrever_apps(*escuro);
        if (s) s = t.escrever_sistema(sistema_escuro.value_or(*escuro));
        if (!s) {
            nucleo::registrar_log("aviso", "sistema", "troca de tema: " + s.erro());
            return nucleo::erro(std::string(kTemaRecusado));
        }
        t.anunciar();
    }
    const auto lido = t.ler();
    return nucleo::Json(EstadoTema{.escuro = lido.apps_escuro.value_or(false),
                                   .sistemaEscuro = lido.sistema_escuro.value_or(false),
                                   .alteravel = gravavel});
}

void instalar_comandos_cores(nucleo::Despachante& d, ServicosCores s) {
    auto sp = std::make_shared<ServicosCores>(std::move(s));
    d.instalar<"cores_sistema">([sp]() -> nucleo::RespostaComando {
        if (!sp->aparencia) return nullptr;
        auto ler = [sp] { return ler_cores_sistema(*sp->aparencia, *sp->material); };
        if (!sp->ler_no_principal) return nucleo::json_ou_nulo(ler());
        auto r = sp->ler_no_principal(ler);
        return r ? nucleo::json_ou_nulo(*r) : nucleo::Json(nullptr);
    });
    // Answered from the pool (the switch asks the session bus and writes
    // settings), one call at a time: a press's write and its read back are
    // never interleaved with another call's.
    auto vez = std::make_shared<std::mutex>();
    d.instalar<"tema_windows">([sp, vez](const nucleo::Chamada<"tema_windows">& c) -> nucleo::RespostaComando {
        if (!sp->tema) return nucleo::erro(std::string(kTemaRecusado));
        std::lock_guard lk(*vez);
        return tema_windows(*sp->tema, c.arg<"escuro">(), c.arg<"sistemaEscuro">());
    });
}

}  // namespace trelvo::barra
