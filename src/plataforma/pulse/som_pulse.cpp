#include "plataforma/pulse/som_pulse.hpp"

#include <pulse/ext-stream-restore.h>
#include <pulse/pulseaudio.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <mutex>

namespace trelvo::plataforma {

namespace {

using Relogio = std::chrono::steady_clock;

std::string texto(const char* s) { return s ? std::string(s) : std::string(); }

double para_escalar(const pa_cvolume& v) {
    return static_cast<double>(pa_cvolume_max(&v)) / static_cast<double>(PA_VOLUME_NORM);
}

pa_volume_t para_volume(double escalar) {
    const double v = std::round(std::max(0.0, escalar) * static_cast<double>(PA_VOLUME_NORM));
    return static_cast<pa_volume_t>(std::min(v, static_cast<double>(PA_VOLUME_MAX)));
}

FormaDoDispositivo forma_da_porta(std::uint32_t tipo) {
    switch (tipo) {
        case PA_DEVICE_PORT_TYPE_HEADPHONES:
            return FormaDoDispositivo::Fone;
        case PA_DEVICE_PORT_TYPE_HEADSET:
        case PA_DEVICE_PORT_TYPE_HANDSFREE:
            return FormaDoDispositivo::Headset;
        case PA_DEVICE_PORT_TYPE_HDMI:
        case PA_DEVICE_PORT_TYPE_TV:
            return FormaDoDispositivo::Tela;
        case PA_DEVICE_PORT_TYPE_SPEAKER:
            return FormaDoDispositivo::AltoFalante;
        default:
            return FormaDoDispositivo::Desconhecida;
    }
}

FormaDoDispositivo forma_declarada(const char* f) {
    const std::string s = texto(f);
    if (s == "headphone") return FormaDoDispositivo::Fone;
    if (s == "headset" || s == "hands-free") return FormaDoDispositivo::Headset;
    if (s == "tv") return FormaDoDispositivo::Tela;
    if (s == "speaker") return FormaDoDispositivo::AltoFalante;
    return FormaDoDispositivo::Desconhecida;
}

// pa_sink_info and pa_source_info share these members.
template <typename Info, typename Porta>
DispositivoDeSom converter(const Info& i, const Porta* ativa, bool monitor) {
    DispositivoDeSom d;
    d.id = texto(i.name);
    d.descricao = ativa ? texto(ativa->description) : std::string();
    d.nome_amigavel = texto(i.description);
    d.adaptador = texto(i.description);
    d.forma = ativa ? forma_da_porta(ativa->type) : FormaDoDispositivo::Desconhecida;
    if (d.forma == FormaDoDispositivo::Desconhecida)
        d.forma = forma_declarada(pa_proplist_gets(i.proplist, PA_PROP_DEVICE_FORM_FACTOR));
    if (d.forma == FormaDoDispositivo::Desconhecida &&
        (d.id.find("hdmi") != std::string::npos || (ativa && texto(ativa->name).find("hdmi") != std::string::npos)))
        d.forma = FormaDoDispositivo::Tela;
    d.monitor = monitor;
    if (pa_cvolume_valid(&i.volume)) d.escalar = para_escalar(i.volume);
    d.mudo = i.mute != 0;
    return d;
}

DispositivoDeSom do_sink(const pa_sink_info& i) { return converter(i, i.active_port, false); }
DispositivoDeSom da_fonte(const pa_source_info& i) {
    return converter(i, i.active_port, i.monitor_of_sink != PA_INVALID_INDEX);
}

std::uint32_t pid_da_sessao(const pa_proplist* p) {
    const char* s = pa_proplist_gets(p, PA_PROP_APPLICATION_PROCESS_ID);
    if (!s) return 0;
    std::uint32_t pid = 0;
    const auto fim = s + std::strlen(s);
    const auto [ptr, ec] = std::from_chars(s, fim, pid);
    return ec == std::errc() && ptr == fim ? pid : 0;
}

// What a list or lookup callback collects.
template <typename T>
struct Coleta {
    std::vector<T> itens;
    std::vector<pa_cvolume> volumes;     // the channel volumes, for scaling
    std::vector<std::uint32_t> indices;  // devices: their index; streams: their output's
    bool fim = false;
    int erro = 0;
};

template <typename T, typename Info, typename Conv>
void coletar(pa_context* c, const Info* i, int eol, void* u, Conv conv) {
    auto* k = static_cast<Coleta<T>*>(u);
    if (eol != 0) {
        if (eol < 0) k->erro = pa_context_errno(c);
        k->fim = true;
        return;
    }
    k->itens.push_back(conv(*i));
    k->volumes.push_back(i->volume);
    k->indices.push_back(i->index);
}

void ao_sink(pa_context* c, const pa_sink_info* i, int eol, void* u) {
    coletar<DispositivoDeSom>(c, i, eol, u, do_sink);
}
void ao_fonte(pa_context* c, const pa_source_info* i, int eol, void* u) {
    coletar<DispositivoDeSom>(c, i, eol, u, da_fonte);
}
void ao_fluxo(pa_context* c, const pa_sink_input_info* i, int eol, void* u) {
    auto* k = static_cast<Coleta<SessaoLida>*>(u);
    if (eol != 0) {
        if (eol < 0) k->erro = pa_context_errno(c);
        k->fim = true;
        return;
    }
    SessaoLida s;
    s.indice = i->index;
    s.pid = pid_da_sessao(i->proplist);
    s.sons_do_sistema = texto(pa_proplist_gets(i->proplist, PA_PROP_MEDIA_ROLE)) == "event";
    if (i->has_volume && pa_cvolume_valid(&i->volume)) s.escalar = para_escalar(i->volume);
    s.mudo = i->mute != 0;
    k->itens.push_back(s);
    k->volumes.push_back(i->volume);
    k->indices.push_back(i->sink);
}

template <typename Porta>
PortaLida porta_lida(const Porta& p) {
    PortaLida r;
    r.nome = texto(p.name);
    r.descricao = texto(p.description);
    r.forma = forma_da_porta(p.type);
    if (r.forma == FormaDoDispositivo::Desconhecida && r.nome.find("hdmi") != std::string::npos)
        r.forma = FormaDoDispositivo::Tela;
    r.ausente = p.available == PA_PORT_AVAILABLE_NO;
    return r;
}

struct SinksLidos {
    std::vector<SinkLido> itens;
    bool fim = false;
    int erro = 0;
};

void ao_sink_lido(pa_context* c, const pa_sink_info* i, int eol, void* u) {
    auto* k = static_cast<SinksLidos*>(u);
    if (eol != 0) {
        if (eol < 0) k->erro = pa_context_errno(c);
        k->fim = true;
        return;
    }
    SinkLido s;
    s.base = do_sink(*i);
    s.placa = i->card;
    if (i->active_port) s.porta_ativa = texto(i->active_port->name);
    for (std::uint32_t n = 0; n < i->n_ports && i->ports; ++n)
        if (i->ports[n]) s.portas.push_back(porta_lida(*i->ports[n]));
    k->itens.push_back(std::move(s));
}

struct PlacasLidas {
    std::vector<PlacaLida> itens;
    bool fim = false;
    int erro = 0;
};

void ao_placa(pa_context* c, const pa_card_info* i, int eol, void* u) {
    auto* k = static_cast<PlacasLidas*>(u);
    if (eol != 0) {
        if (eol < 0) k->erro = pa_context_errno(c);
        k->fim = true;
        return;
    }
    PlacaLida p;
    p.indice = i->index;
    p.nome = texto(i->name);
    p.descricao = texto(pa_proplist_gets(i->proplist, PA_PROP_DEVICE_DESCRIPTION));
    if (p.descricao.empty()) p.descricao = p.nome;
    if (i->active_profile2) p.perfil_ativo = texto(i->active_profile2->name);
    for (std::uint32_t n = 0; n < i->n_profiles && i->profiles2; ++n) {
        const pa_card_profile_info2* f = i->profiles2[n];
        if (f) p.perfis.push_back({texto(f->name), f->n_sinks, f->priority, f->available != 0});
    }
    for (std::uint32_t n = 0; n < i->n_ports && i->ports; ++n) {
        const pa_card_port_info* q = i->ports[n];
        if (!q || q->direction != PA_DIRECTION_OUTPUT) continue;
        PortaDePlaca d{porta_lida(*q), {}};
        for (std::uint32_t m = 0; m < q->n_profiles && q->profiles2; ++m)
            if (q->profiles2[m]) d.perfis.push_back(texto(q->profiles2[m]->name));
        p.saidas.push_back(std::move(d));
    }
    k->itens.push_back(std::move(p));
}

struct Servidor {
    std::optional<std::string> saida, entrada;
    bool fim = false;
};

void ao_servidor(pa_context*, const pa_server_info* i, void* u) {
    auto* k = static_cast<Servidor*>(u);
    if (i) {
        if (i->default_sink_name && *i->default_sink_name) k->saida = i->default_sink_name;
        if (i->default_source_name && *i->default_source_name) k->entrada = i->default_source_name;
    }
    k->fim = true;
}

struct Sucesso {
    bool fim = false;
    bool ok = false;
    int erro = 0;
};

void ao_sucesso(pa_context* c, int ok, void* u) {
    auto* k = static_cast<Sucesso*>(u);
    k->ok = ok != 0;
    if (!k->ok) k->erro = pa_context_errno(c);
    k->fim = true;
}

// The stream-restore entry every event stream (notification and alert
// sounds) takes its volume from, and writes back to.
constexpr const char* kEntradaDosEventos = "sink-input-by-media-role:event";

struct EntradaDosEventos {
    bool fim = false;
    bool achou = false;
    pa_channel_map mapa{};
    pa_cvolume volume{};
    std::string saida;
    bool mudo = false;
};

void ao_teste_de_restauro(pa_context*, std::uint32_t versao, void* u) {
    auto* k = static_cast<std::pair<bool, std::uint32_t>*>(u);
    k->second = versao;
    k->first = true;
}

void ao_restauro(pa_context*, const pa_ext_stream_restore_info* i, int eol, void* u) {
    auto* k = static_cast<EntradaDosEventos*>(u);
    if (eol != 0) {
        k->fim = true;
        return;
    }
    if (!i->name || std::strcmp(i->name, kEntradaDosEventos) != 0) return;
    k->achou = true;
    k->mapa = i->channel_map;
    k->volume = i->volume;
    k->saida = texto(i->device);
    k->mudo = i->mute != 0;
}

class ConexaoPulse final : public ConexaoDeSom {
public:
    explicit ConexaoPulse(std::chrono::milliseconds limite) : limite_(limite) {}

    ~ConexaoPulse() override {
        if (ctx_) {
            pa_context_disconnect(ctx_);
            pa_context_unref(ctx_);
        }
        if (ml_) pa_mainloop_free(ml_);
    }

    nucleo::Status abrir() {
        ml_ = pa_mainloop_new();
        if (!ml_) return nucleo::erro(std::string(kSomIndisponivel), nucleo::TipoDeErro::indisponivel);
        pa_proplist* pl = pa_proplist_new();
        pa_proplist_sets(pl, PA_PROP_APPLICATION_NAME, "Trelvo");
        pa_proplist_sets(pl, PA_PROP_APPLICATION_ID, "trelvo");
        ctx_ = pa_context_new_with_proplist(pa_mainloop_get_api(ml_), "Trelvo", pl);
        pa_proplist_free(pl);
        if (!ctx_) return nucleo::erro(std::string(kSomIndisponivel), nucleo::TipoDeErro::indisponivel);
        if (pa_context_connect(ctx_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) return falha_da_conexao();
        return girar([this] { return pa_context_get_state(ctx_) == PA_CONTEXT_READY; });
    }

    // Whether a kept connection still serves: what the server sent since
    // (its hang-up, when it went away) is taken in without waiting.
    bool utilizavel() {
        if (quebra_ || !ctx_) return false;
        for (int i = 0; i < 16 && pa_mainloop_iterate(ml_, 0, nullptr) > 0; ++i) {}
        return pa_context_get_state(ctx_) == PA_CONTEXT_READY;
    }

    nucleo::Resultado<std::optional<std::string>> padrao(Direcao d) override {
        Servidor k;
        if (auto s = esperar(pa_context_get_server_info(ctx_, ao_servidor, &k), k.fim); !s) return s.falha();
        return d == Direcao::Saida ? k.saida : k.entrada;
    }

    nucleo::Resultado<std::vector<DispositivoDeSom>> dispositivos(Direcao d) override {
        if (d == Direcao::Saida) {
            auto sinks = ler_sinks();
            if (!sinks) return sinks.falha();
            // Without the cards (a server that hides them) the sinks still serve.
            PlacasLidas placas;
            if (!esperar(pa_context_get_card_info_list(ctx_, ao_placa, &placas), placas.fim) || placas.erro)
                placas.itens.clear();
            return saidas_do_servidor(*sinks, placas.itens);
        }
        Coleta<DispositivoDeSom> k;
        pa_operation* op = d == Direcao::Saida ? pa_context_get_sink_info_list(ctx_, ao_sink, &k)
                                               : pa_context_get_source_info_list(ctx_, ao_fonte, &k);
        if (auto s = esperar(op, k.fim); !s) return s.falha();
        if (k.erro) return nucleo::Erro{pa_strerror(k.erro)};
        return std::move(k.itens);
    }

    nucleo::Resultado<std::optional<DispositivoDeSom>> dispositivo(Direcao d, const std::string& id) override {
        auto k = um_dispositivo(d, id);
        if (!k) return k.falha();
        if (k->itens.empty()) return std::optional<DispositivoDeSom>();
        return std::optional<DispositivoDeSom>(std::move(k->itens.front()));
    }

    nucleo::Status definir_volume(Direcao d, const std::string& id, double escalar) override {
        auto k = um_dispositivo(d, id);
        if (!k) return k.falha();
        if (k->itens.empty()) return nucleo::Erro{pa_strerror(PA_ERR_NOENTITY)};
        pa_cvolume v = k->volumes.front();
        pa_cvolume_scale(&v, para_volume(escalar));
        Sucesso r;
        pa_operation* op = d == Direcao::Saida
                               ? pa_context_set_sink_volume_by_name(ctx_, id.c_str(), &v, ao_sucesso, &r)
                               : pa_context_set_source_volume_by_name(ctx_, id.c_str(), &v, ao_sucesso, &r);
        return resultado(op, r);
    }

    nucleo::Status definir_mudo(Direcao d, const std::string& id, bool mudo) override {
        Sucesso r;
        pa_operation* op = d == Direcao::Saida
                               ? pa_context_set_sink_mute_by_name(ctx_, id.c_str(), mudo, ao_sucesso, &r)
                               : pa_context_set_source_mute_by_name(ctx_, id.c_str(), mudo, ao_sucesso, &r);
        return resultado(op, r);
    }

    nucleo::Status definir_padrao(Direcao d, const std::string& id) override {
        if (d == Direcao::Saida) {
            const AlvoDeSaida alvo = alvo_da_saida(id);
            if (alvo.tipo == AlvoDeSaida::Tipo::Perfil) {
                // As a sound settings panel does: the card's profile, then
                // the sink it now has with that port.
                Sucesso p;
                if (auto s = resultado(pa_context_set_card_profile_by_name(ctx_, alvo.dono.c_str(), alvo.perfil.c_str(),
                                                                           ao_sucesso, &p),
                                       p);
                    !s)
                    return s;
                auto sink = sink_da_porta(alvo.dono, alvo.porta);
                if (!sink) return sink.falha();
                return usar_porta(*sink, alvo.porta);
            }
            if (alvo.tipo == AlvoDeSaida::Tipo::Porta) return usar_porta(alvo.dono, alvo.porta);
        }
        Sucesso r;
        pa_operation* op = d == Direcao::Saida ? pa_context_set_default_sink(ctx_, id.c_str(), ao_sucesso, &r)
                                               : pa_context_set_default_source(ctx_, id.c_str(), ao_sucesso, &r);
        return resultado(op, r);
    }

    nucleo::Resultado<std::optional<std::vector<SessaoLida>>> sessoes(const std::string& saida) override {
        auto s = um_dispositivo(Direcao::Saida, saida);
        if (!s) return s.falha();
        if (s->itens.empty()) return std::optional<std::vector<SessaoLida>>();
        const std::uint32_t indice = s->indices.front();
        Coleta<SessaoLida> k;
        if (auto st = esperar(pa_context_get_sink_input_info_list(ctx_, ao_fluxo, &k), k.fim); !st) return st.falha();
        if (k.erro) return nucleo::Erro{pa_strerror(k.erro)};
        std::vector<SessaoLida> r;
        const auto eventos = entrada_dos_eventos();
        if (eventos) {
            // One line for every event sound, kept by the server whether one plays or not.
            SessaoLida e;
            e.indice = kSessaoSonsDoSistema;
            e.sons_do_sistema = true;
            e.escalar = eventos->achou && pa_cvolume_valid(&eventos->volume) ? para_escalar(eventos->volume) : 1.0;
            e.mudo = eventos->achou && eventos->mudo;
            r.push_back(e);
        }
        for (std::size_t i = 0; i < k.itens.size(); ++i)
            if (k.indices[i] == indice && !(eventos && k.itens[i].sons_do_sistema)) r.push_back(k.itens[i]);
        return std::optional<std::vector<SessaoLida>>(std::move(r));
    }

    nucleo::Resultado<bool> definir_volume_da_sessao(std::uint32_t indice, double escalar) override {
        if (indice == kSessaoSonsDoSistema) return gravar_eventos(escalar, std::nullopt);
        Coleta<SessaoLida> k;
        if (auto s = esperar(pa_context_get_sink_input_info(ctx_, indice, ao_fluxo, &k), k.fim); !s) return s.falha();
        if (k.erro == PA_ERR_NOENTITY || (k.erro == 0 && k.itens.empty())) return false;
        if (k.erro) return nucleo::Erro{pa_strerror(k.erro)};
        pa_cvolume v = k.volumes.front();
        pa_cvolume_scale(&v, para_volume(escalar));
        Sucesso r;
        return resultado_da_sessao(pa_context_set_sink_input_volume(ctx_, indice, &v, ao_sucesso, &r), r);
    }

    nucleo::Resultado<bool> definir_mudo_da_sessao(std::uint32_t indice, bool mudo) override {
        if (indice == kSessaoSonsDoSistema) return gravar_eventos(std::nullopt, mudo);
        Sucesso r;
        return resultado_da_sessao(pa_context_set_sink_input_mute(ctx_, indice, mudo, ao_sucesso, &r), r);
    }

private:
    // The event streams' stored entry; none when the server keeps no such
    // entries (no stream-restore module), when the entry is simply absent
    // its fields say so.
    std::optional<EntradaDosEventos> entrada_dos_eventos() {
        std::pair<bool, std::uint32_t> teste{false, PA_INVALID_INDEX};
        if (!esperar(pa_ext_stream_restore_test(ctx_, ao_teste_de_restauro, &teste), teste.first) ||
            teste.second == PA_INVALID_INDEX)
            return std::nullopt;
        EntradaDosEventos e;
        if (!esperar(pa_ext_stream_restore_read(ctx_, ao_restauro, &e), e.fim)) return std::nullopt;
        return e;
    }

    // Writes the event streams' entry, applied at once to those playing.
    nucleo::Resultado<bool> gravar_eventos(std::optional<double> escalar, std::optional<bool> mudo) {
        auto e = entrada_dos_eventos();
        if (!e) return false;
        if (!e->achou || !pa_channel_map_valid(&e->mapa) ||
            !pa_cvolume_compatible_with_channel_map(&e->volume, &e->mapa)) {
            pa_channel_map_init_mono(&e->mapa);
            pa_cvolume_set(&e->volume, 1, PA_VOLUME_NORM);
        }
        if (escalar) pa_cvolume_scale(&e->volume, para_volume(*escalar));
        if (mudo) e->mudo = *mudo;
        pa_ext_stream_restore_info info{};
        info.name = kEntradaDosEventos;
        info.channel_map = e->mapa;
        info.volume = e->volume;
        info.device = e->saida.empty() ? nullptr : e->saida.c_str();
        info.mute = e->mudo;
        Sucesso r;
        return resultado_da_sessao(pa_ext_stream_restore_write(ctx_, PA_UPDATE_REPLACE, &info, 1, 1, ao_sucesso, &r),
                                   r);
    }

    // Runs the loop until pronto() holds; a time-out or a connection that
    // died breaks the connection for good.
    nucleo::Status girar(const std::function<bool()>& pronto) {
        if (quebra_) return *quebra_;
        const auto fim = Relogio::now() + limite_;
        while (!pronto()) {
            const pa_context_state_t estado = pa_context_get_state(ctx_);
            if (!PA_CONTEXT_IS_GOOD(estado)) return quebrar(falha_da_conexao().falha());
            const auto resta = std::chrono::duration_cast<std::chrono::microseconds>(fim - Relogio::now());
            if (resta.count() <= 0) return quebrar(nucleo::erro(std::string(kSomSemResposta)));
            if (pa_mainloop_prepare(ml_, static_cast<int>(resta.count())) < 0 || pa_mainloop_poll(ml_) < 0 ||
                pa_mainloop_dispatch(ml_) < 0)
                return quebrar(nucleo::erro(std::string(kSomIndisponivel), nucleo::TipoDeErro::indisponivel));
        }
        return nucleo::Status::sucesso();
    }

    // Waits for an operation; one that did not finish is cancelled, so its
    // callback never reaches the caller's stack afterwards.
    nucleo::Status esperar(pa_operation* op, const bool& fim) {
        if (!op) return nucleo::Erro{pa_strerror(pa_context_errno(ctx_))};
        nucleo::Status s = girar([&] { return fim; });
        if (!fim) pa_operation_cancel(op);
        pa_operation_unref(op);
        return s;
    }

    nucleo::Resultado<std::vector<SinkLido>> ler_sinks() {
        SinksLidos k;
        if (auto s = esperar(pa_context_get_sink_info_list(ctx_, ao_sink_lido, &k), k.fim); !s) return s.falha();
        if (k.erro) return nucleo::Erro{pa_strerror(k.erro)};
        return std::move(k.itens);
    }

    // The sink of that card that offers that port (a profile just set
    // created it).
    nucleo::Resultado<std::string> sink_da_porta(const std::string& placa, const std::string& porta) {
        PlacasLidas placas;
        if (auto s = esperar(pa_context_get_card_info_by_name(ctx_, placa.c_str(), ao_placa, &placas), placas.fim); !s)
            return s.falha();
        if (placas.erro || placas.itens.empty()) return nucleo::Erro{pa_strerror(PA_ERR_NOENTITY)};
        auto sinks = ler_sinks();
        if (!sinks) return sinks.falha();
        for (const auto& s : *sinks) {
            if (s.placa != placas.itens.front().indice) continue;
            for (const auto& p : s.portas)
                if (p.nome == porta) return s.base.id;
        }
        return nucleo::Erro{pa_strerror(PA_ERR_NOENTITY)};
    }

    nucleo::Status usar_porta(const std::string& sink, const std::string& porta) {
        Sucesso p;
        if (auto s = resultado(pa_context_set_sink_port_by_name(ctx_, sink.c_str(), porta.c_str(), ao_sucesso, &p), p);
            !s)
            return s;
        Sucesso r;
        return resultado(pa_context_set_default_sink(ctx_, sink.c_str(), ao_sucesso, &r), r);
    }

    nucleo::Resultado<Coleta<DispositivoDeSom>> um_dispositivo(Direcao d, const std::string& id) {
        Coleta<DispositivoDeSom> k;
        pa_operation* op = d == Direcao::Saida ? pa_context_get_sink_info_by_name(ctx_, id.c_str(), ao_sink, &k)
                                               : pa_context_get_source_info_by_name(ctx_, id.c_str(), ao_fonte, &k);
        if (auto s = esperar(op, k.fim); !s) return s.falha();
        if (k.erro == PA_ERR_NOENTITY) k.itens.clear();
        else if (k.erro) return nucleo::Erro{pa_strerror(k.erro)};
        return k;
    }

    nucleo::Status resultado(pa_operation* op, Sucesso& r) {
        if (auto s = esperar(op, r.fim); !s) return s;
        if (!r.ok) return nucleo::Erro{pa_strerror(r.erro)};
        return nucleo::Status::sucesso();
    }

    nucleo::Resultado<bool> resultado_da_sessao(pa_operation* op, Sucesso& r) {
        if (auto s = esperar(op, r.fim); !s) return s.falha();
        if (r.ok) return true;
        if (r.erro == PA_ERR_NOENTITY) return false;
        return nucleo::Erro{pa_strerror(r.erro)};
    }

    nucleo::Status falha_da_conexao() const {
        return nucleo::erro(std::string(kSomIndisponivel) + ": " + pa_strerror(pa_context_errno(ctx_)),
                            nucleo::TipoDeErro::indisponivel);
    }

    nucleo::Status quebrar(nucleo::Erro e) {
        quebra_ = std::move(e);
        return *quebra_;
    }

    std::chrono::milliseconds limite_;
    pa_mainloop* ml_ = nullptr;
    pa_context* ctx_ = nullptr;
    std::optional<nucleo::Erro> quebra_;
};

// The kept connection lent to one call at a time.
class ConexaoEmprestada final : public ConexaoDeSom {
public:
    ConexaoEmprestada(std::unique_lock<std::mutex> vez, ConexaoPulse& c) : vez_(std::move(vez)), c_(c) {}

    nucleo::Resultado<std::optional<std::string>> padrao(Direcao d) override { return c_.padrao(d); }
    nucleo::Resultado<std::vector<DispositivoDeSom>> dispositivos(Direcao d) override { return c_.dispositivos(d); }
    nucleo::Resultado<std::optional<DispositivoDeSom>> dispositivo(Direcao d, const std::string& id) override {
        return c_.dispositivo(d, id);
    }
    nucleo::Status definir_volume(Direcao d, const std::string& id, double escalar) override {
        return c_.definir_volume(d, id, escalar);
    }
    nucleo::Status definir_mudo(Direcao d, const std::string& id, bool mudo) override {
        return c_.definir_mudo(d, id, mudo);
    }
    nucleo::Status definir_padrao(Direcao d, const std::string& id) override { return c_.definir_padrao(d, id); }
    nucleo::Resultado<std::optional<std::vector<SessaoLida>>> sessoes(const std::string& saida) override {
        return c_.sessoes(saida);
    }
    nucleo::Resultado<bool> definir_volume_da_sessao(std::uint32_t indice, double escalar) override {
        return c_.definir_volume_da_sessao(indice, escalar);
    }
    nucleo::Resultado<bool> definir_mudo_da_sessao(std::uint32_t indice, bool mudo) override {
        return c_.definir_mudo_da_sessao(indice, mudo);
    }

private:
    std::unique_lock<std::mutex> vez_;
    ConexaoPulse& c_;
};

// One connection kept between calls: the tiles poll every second or two, and
// a connection per call costs a handshake, a read of the cookie and a client
// announced to every program that follows the server's clients. A connection
// that broke (a time-out, the server gone) is replaced at the next call.
class ServidorPulse final : public ServidorDeSom {
public:
    explicit ServidorPulse(OpcoesPulse op) : op_(op) {}

    nucleo::Resultado<std::unique_ptr<ConexaoDeSom>> conectar() override {
        std::unique_lock vez(m_);
        if (!guardada_ || !guardada_->utilizavel()) {
            guardada_.reset();
            auto c = std::make_unique<ConexaoPulse>(op_.limite);
            if (auto s = c->abrir(); !s) return s.falha();
            guardada_ = std::move(c);
        }
        return std::unique_ptr<ConexaoDeSom>(std::make_unique<ConexaoEmprestada>(std::move(vez), *guardada_));
    }

private:
    OpcoesPulse op_;
    std::mutex m_;
    std::unique_ptr<ConexaoPulse> guardada_;  // under m_
};

}  // namespace

std::vector<DispositivoDeSom> saidas_do_servidor(const std::vector<SinkLido>& sinks,
                                                 const std::vector<PlacaLida>& placas) {
    std::vector<DispositivoDeSom> r;
    for (const auto& s : sinks) r.push_back(s.base);
    for (const auto& s : sinks)
        for (const auto& p : s.portas) {
            if (p.nome == s.porta_ativa || p.ausente || p.nome.empty()) continue;
            DispositivoDeSom d = s.base;
            d.id = s.base.id + "#" + p.nome;
            d.descricao = p.descricao;
            d.forma = p.forma;
            r.push_back(std::move(d));
        }
    for (const auto& c : placas) {
        if (c.nome.empty()) continue;
        for (const auto& q : c.saidas) {
            if (q.porta.ausente || q.porta.nome.empty()) continue;
            // A port a sink of this card offers now is listed with that sink.
            const bool nos_sinks = std::any_of(sinks.begin(), sinks.end(), [&](const SinkLido& s) {
                return s.placa == c.indice && std::any_of(s.portas.begin(), s.portas.end(),
                                                          [&](const PortaLida& p) { return p.nome == q.porta.nome; });
            });
            if (nos_sinks) continue;
            const PerfilLido* melhor = nullptr;
            for (const auto& f : c.perfis) {
                if (!f.disponivel || f.saidas == 0 || f.nome == c.perfil_ativo) continue;
                if (std::find(q.perfis.begin(), q.perfis.end(), f.nome) == q.perfis.end()) continue;
                if (!melhor || f.prioridade > melhor->prioridade) melhor = &f;
            }
            if (!melhor) continue;
            DispositivoDeSom d;
            d.id = c.nome + "@" + melhor->nome + "#" + q.porta.nome;
            d.descricao = q.porta.descricao;
            d.nome_amigavel = c.descricao;
            d.adaptador = c.descricao;
            d.forma = q.porta.forma;
            r.push_back(std::move(d));
        }
    }
    return r;
}

AlvoDeSaida alvo_da_saida(const std::string& id) {
    AlvoDeSaida a;
    const auto arroba = id.find('@');
    const auto cerquilha = id.rfind('#');
    if (arroba != std::string::npos && cerquilha != std::string::npos && cerquilha > arroba) {
        a.tipo = AlvoDeSaida::Tipo::Perfil;
        a.dono = id.substr(0, arroba);
        a.perfil = id.substr(arroba + 1, cerquilha - arroba - 1);
        a.porta = id.substr(cerquilha + 1);
    } else if (arroba == std::string::npos && cerquilha != std::string::npos) {
        a.tipo = AlvoDeSaida::Tipo::Porta;
        a.dono = id.substr(0, cerquilha);
        a.porta = id.substr(cerquilha + 1);
    } else {
        a.dono = id;
    }
    return a;
}

std::shared_ptr<ServidorDeSom> criar_servidor_pulse(OpcoesPulse opcoes) {
    return std::make_shared<ServidorPulse>(opcoes);
}

}  // namespace trelvo::plataforma
