// Radios, the current connection, airplane mode and notifications over
// fakes; the rfkill reader and writer over a folder and a device file of
// the test's own.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "ferramentas/pasta_temporaria.hpp"
#include "plataforma/falsos/radios_falsos.hpp"
#include "plataforma/linux/radios_rfkill.hpp"
#include "sistema/conexoes/conexoes.hpp"
#include "sistema/conexoes/notificacoes.hpp"

namespace trelvo::sistema::teste {
namespace {

using plataforma::EstadoDeRadio;
using plataforma::PerfilDeRede;
using plataforma::Radio;
using plataforma::TipoDeRadio;
constexpr auto W = TipoDeRadio::wifi;
constexpr auto B = TipoDeRadio::bluetooth;
constexpr auto O = TipoDeRadio::outro;
constexpr auto L = EstadoDeRadio::ligado;
constexpr auto D = EstadoDeRadio::desligado;
constexpr auto X = EstadoDeRadio::desativado;

struct Montagem {
    std::shared_ptr<plataforma::RadiosFalsos> radios = std::make_shared<plataforma::RadiosFalsos>();
    std::shared_ptr<plataforma::RedeFalsa> rede = std::make_shared<plataforma::RedeFalsa>();
    std::shared_ptr<plataforma::AjustesFalsos> ajustes = std::make_shared<plataforma::AjustesFalsos>();
    ConexoesDoSistema c{radios, rede, ajustes};
};

TEST(Conexoes, EstadoDosRadiosEModoAviaoPorTabela) {
    struct Caso {
        const char* nome;
        std::vector<Radio> radios;
        std::optional<bool> wifi, bluetooth, aviao;
    };
    const std::vector<Caso> casos = {
        {"sem rádios", {}, std::nullopt, std::nullopt, std::nullopt},
        {"só wi-fi ligado", {{0, W, L}}, true, std::nullopt, false},
        {"tudo desligado ou bloqueado", {{0, W, D}, {1, B, X}, {2, O, D}}, false, false, true},
        {"um de dois wi-fi ligado", {{0, W, D}, {1, W, L}, {2, B, D}}, true, false, false},
        {"só outro tipo ligado", {{0, W, D}, {3, O, L}}, false, std::nullopt, false},
    };
    for (const auto& k : casos) {
        Montagem m;
        m.radios->radios = k.radios;
        const Conexoes c = m.c.ler_conexoes();
        EXPECT_EQ(c.wifi, k.wifi) << k.nome;
        EXPECT_EQ(c.bluetooth, k.bluetooth) << k.nome;
        EXPECT_EQ(m.c.estado_modo_aviao(), k.aviao) << k.nome;
    }
}

TEST(Conexoes, RedeAtualPorTipoDeConexao) {
    auto perfil = [](bool sem_fio, std::optional<std::string> ssid, std::optional<std::string> nome,
                     std::optional<bool> movel, std::optional<int> forca, bool internet) {
        PerfilDeRede p;
        p.sem_fio = sem_fio;
        p.ssid = std::move(ssid);
        p.nome = std::move(nome);
        p.movel = movel;
        p.forca = forca;
        p.internet = internet;
        return p;
    };
    struct Caso {
        const char* nome;
        std::optional<PerfilDeRede> p;
        const char* json;
    };
    const std::vector<Caso> casos = {
        {"offline", std::nullopt, "null"},
        {"wi-fi com ssid", perfil(true, "Casa", "perfil", false, 61, true),
         R"({"tipo":"wifi","nome":"Casa","sinal":4,"internet":true})"},
        {"wi-fi sem ssid usa o perfil", perfil(true, "", "Perfil 1", std::nullopt, 100, false),
         R"({"tipo":"wifi","nome":"Perfil 1","sinal":5,"internet":false})"},
        {"cabo sem sinal", perfil(false, std::nullopt, "Cabeada", false, 80, true),
         R"({"tipo":"cabo","nome":"Cabeada","sinal":null,"internet":true})"},
        {"móvel perde as barras", perfil(false, std::nullopt, "Operadora", true, 90, true),
         R"({"tipo":"outra","nome":"Operadora","sinal":null,"internet":true})"},
        {"nada legível", perfil(false, std::nullopt, std::nullopt, std::nullopt, std::nullopt, false),
         R"({"tipo":"cabo","nome":"","sinal":null,"internet":false})"},
    };
    for (const auto& k : casos) {
        Montagem m;
        m.radios->radios = {{0, W, L}};
        m.rede->perfil = k.p;
        const nucleo::Json j = nucleo::Json(m.c.ler_conexoes());
        EXPECT_EQ(j["rede"].dump(), k.json) << k.nome;
        EXPECT_EQ(j.begin().key(), "wifi");
    }
    EXPECT_EQ(barras_de_sinal(0), 0);
    EXPECT_EQ(barras_de_sinal(20), 1);
    EXPECT_EQ(barras_de_sinal(21), 2);
}

TEST(Conexoes, TrocaDeRadio) {
    Montagem m;
    m.radios->radios = {{0, W, D}, {1, B, L}, {2, W, D}};
    auto r = m.c.definir_radio("wifi", true);
    ASSERT_TRUE(r) << r.erro();
    EXPECT_EQ(r->wifi, true);
    EXPECT_EQ(m.radios->trocas, (std::vector<std::pair<std::uint32_t, bool>>{{0, true}, {2, true}}));

    // Only the exact names; nothing is touched and no access is asked.
    Montagem n;
    for (const char* q : {"WiFi", "Wifi", "wifi ", "bt", ""}) {
        auto e = n.c.definir_radio(q, true);
        ASSERT_FALSE(e);
        EXPECT_EQ(e.erro(), kRadioDesconhecido);
    }
    EXPECT_EQ(n.radios->pedidos_de_acesso, 0);

    // A failed switch stops the walk: the first stays switched, the last untouched.
    Montagem f;
    f.radios->radios = {{0, W, D}, {1, W, D}, {2, W, D}};
    f.radios->falhas = {{1, "Operation not permitted"}};
    auto e = f.c.definir_radio("wifi", true);
    ASSERT_FALSE(e);
    EXPECT_EQ(e.erro(), "Operation not permitted");
    EXPECT_EQ(f.radios->trocas, (std::vector<std::pair<std::uint32_t, bool>>{{0, true}}));

    // Without radios of that kind the reply is the state, without error.
    Montagem s;
    s.radios->radios = {{0, B, L}};
    auto v = s.c.definir_radio("wifi", false);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->wifi, std::nullopt);
}

TEST(Conexoes, AcessoNegadoValeParaOProcessoInteiro) {
    Montagem m;
    m.radios->radios = {{0, W, D}, {1, B, D}};
    m.radios->acesso = false;
    EXPECT_EQ(m.c.definir_radio("wifi", true).erro(), kRadioRecusado);
    EXPECT_EQ(m.c.definir_modo_aviao(true).erro(), kRadiosRecusados);
    m.radios->acesso = true;  // allowed later: this process keeps the first answer
    EXPECT_EQ(m.c.definir_radio("bluetooth", true).erro(), kRadioRecusado);
    EXPECT_EQ(m.radios->pedidos_de_acesso, 1);
    EXPECT_TRUE(m.radios->trocas.empty());
    // Reading still works and never asks.
    auto l = m.c.definir_modo_aviao(std::nullopt);
    ASSERT_TRUE(l);
    EXPECT_EQ(*l, true);
}

TEST(Conexoes, ModoAviaoDesligaTodosOsRadiosEIgnoraRecusas) {
    Montagem m;
    m.radios->radios = {{0, W, L}, {1, B, L}, {2, O, L}, {3, W, L}};
    m.radios->falhas = {{1, "recusado"}};
    auto r = m.c.definir_modo_aviao(true);
    ASSERT_TRUE(r) << r.erro();
    EXPECT_EQ(*r, false);  // the refused Bluetooth is still on
    EXPECT_EQ(m.radios->trocas, (std::vector<std::pair<std::uint32_t, bool>>{{0, false}, {2, false}, {3, false}}));
    m.radios->falhas.clear();
    ASSERT_TRUE(m.c.definir_modo_aviao(true));
    EXPECT_EQ(m.c.estado_modo_aviao(), true);
    auto d = m.c.definir_modo_aviao(false);
    ASSERT_TRUE(d);
    EXPECT_EQ(*d, false);
}

TEST(Conexoes, PaginasDeAjustes) {
    Montagem m;
    for (const char* q : {"wifi", "bluetooth", "rede"}) EXPECT_TRUE(m.c.abrir_ajustes(q)) << q;
    m.ajustes->falha = "configurações de rede indisponíveis";
    EXPECT_TRUE(m.c.abrir_ajustes("rede"));  // the page's result isn't the reply
    EXPECT_EQ(m.ajustes->abertas, (std::vector<std::string>{"wifi", "bluetooth", "rede", "rede"}));
    const nucleo::Status s = m.c.abrir_ajustes("Rede");
    ASSERT_FALSE(s);
    EXPECT_EQ(s.erro(), kPaginaDesconhecida);
    EXPECT_EQ(m.ajustes->abertas.size(), 4u);
}

// A sysfs rfkill class folder: rfkillN/{type,soft,hard}.
void radio_no_sysfs(const std::filesystem::path& pasta, int n, const char* tipo, int soft, int hard) {
    const auto d = pasta / ("rfkill" + std::to_string(n));
    std::filesystem::create_directories(d);
    std::ofstream(d / "type") << tipo << "\n";
    std::ofstream(d / "soft") << soft << "\n";
    std::ofstream(d / "hard") << hard << "\n";
}

TEST(Rfkill, LeAPastaETrocaPeloDispositivo) {
    PastaTemporaria t;
    const auto sys = *t / "rfkill";
    radio_no_sysfs(sys, 10, "bluetooth", 1, 0);
    radio_no_sysfs(sys, 2, "wlan", 0, 0);
    radio_no_sysfs(sys, 3, "wwan", 0, 1);
    std::filesystem::create_directories(sys / "rfkill7");  // vanished while listing: skipped
    std::ofstream(*t / "rfkill-dispositivo");
    auto r = plataforma::criar_radios_rfkill(sys, *t / "rfkill-dispositivo");

    const auto lista = r->listar();
    ASSERT_EQ(lista.size(), 3u);
    EXPECT_EQ(lista[0].indice, 2u);
    EXPECT_EQ(lista[0].tipo, W);
    EXPECT_EQ(lista[0].estado, L);
    EXPECT_EQ(lista[1].tipo, O);
    EXPECT_EQ(lista[1].estado, X);  // hard-blocked
    EXPECT_EQ(lista[2].indice, 10u);
    EXPECT_EQ(lista[2].tipo, B);
    EXPECT_EQ(lista[2].estado, D);

    EXPECT_TRUE(r->pedir_acesso());
    // Each switch is one event: idx (u32, host order), type, op = change one, soft, hard.
    auto evento = [&] {
        std::ifstream f(*t / "rfkill-dispositivo", std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(f)), {});
        std::uint32_t idx = 0;
        if (bytes.size() == 8) std::memcpy(&idx, bytes.data(), 4);
        return std::pair{idx, bytes.size() == 8 ? bytes.substr(4) : bytes};
    };
    ASSERT_TRUE(r->definir(lista[2], true));
    EXPECT_EQ(evento(), std::pair(10u, std::string("\0\2\0\0", 4)));
    ASSERT_TRUE(r->definir(lista[0], false));
    EXPECT_EQ(evento(), std::pair(2u, std::string("\0\2\1\0", 4)));
}

TEST(Rfkill, SemRfkillNaoHaRadiosNemAcesso) {
    PastaTemporaria t;
    auto r = plataforma::criar_radios_rfkill(*t / "nada", *t / "sem-dispositivo");
    EXPECT_TRUE(r->listar().empty());
    EXPECT_FALSE(r->pedir_acesso());
    const nucleo::Status s = r->definir(Radio{0, W, D}, true);
    ASSERT_FALSE(s);
    EXPECT_FALSE(s.erro().empty());
    Montagem m;  // and the commands read that as no radios at all
    EXPECT_EQ(m.c.estado_modo_aviao(), std::nullopt);
}

// A listener the tests script: access and a list.
class OuvinteFalso final : public OuvinteDeNotificacoes {
public:
    std::optional<AcessoNotificacoes> estado = AcessoNotificacoes::permitido;
    std::optional<std::vector<NotificacaoLida>> lidas = std::vector<NotificacaoLida>{};
    std::vector<bool> pedidos;
    std::optional<AcessoNotificacoes> acesso(bool pedir) override {
        pedidos.push_back(pedir);
        return estado;
    }
    std::optional<std::vector<NotificacaoLida>> listar() override { return lidas; }
};

TEST(Notificacoes, SemPacoteEIndisponivelEFicaInativoForaDeUso) {
    std::vector<std::string> consultas;
    FontesDeNotificacoes f;
    f.em_uso = [&](std::string_view w) {
        consultas.emplace_back(w);
        return w == "whatsapp";
    };
    f.empacotado = [] { return false; };
    auto o = std::make_shared<OuvinteFalso>();
    f.ouvinte = o;
    EXPECT_EQ(nucleo::Json(ler_notificacoes(f, "whatsapp", true)).dump(), R"({"estado":"indisponivel","lista":[]})");
    EXPECT_EQ(ler_notificacoes(f, "notificacoes", false).estado, SituacaoNotificacoes::inativo);
    EXPECT_EQ(ler_notificacoes(f, std::nullopt, false).estado,
              SituacaoNotificacoes::indisponivel);  // resolves to whatsapp
    EXPECT_TRUE(o->pedidos.empty());
    // The machine's services: no listener at all.
    f.empacotado = [] { return true; };
    f.ouvinte = nullptr;
    EXPECT_EQ(ler_notificacoes(f, "whatsapp", true).estado, SituacaoNotificacoes::indisponivel);
}

TEST(Notificacoes, ListaFiltradaOrdenadaELimitada) {
    FontesDeNotificacoes f;
    f.em_uso = [](std::string_view) { return true; };
    f.empacotado = [] { return true; };
    auto o = std::make_shared<OuvinteFalso>();
    f.ouvinte = o;
    for (int i = 0; i < 80; ++i)
        o->lidas->push_back({"App " + std::to_string(i), std::nullopt, 1000 + i, std::vector<std::string>{"t"}});
    o->lidas->push_back({std::nullopt, "5319275A.WhatsAppDesktop_cv1g1gvanyjgm!App", 5000,
                         std::vector<std::string>{"Ana", "oi", "tudo bem?"}});
    o->lidas->push_back({"WHATSAPP", std::nullopt, std::nullopt, std::nullopt});

    const auto todas = ler_notificacoes(f, "notificacoes", false);
    ASSERT_EQ(todas.estado, SituacaoNotificacoes::permitido);
    ASSERT_EQ(todas.lista.size(), kMaxNotificacoes);
    EXPECT_EQ(todas.lista[0].quando, 5000);
    EXPECT_EQ(todas.lista[0].titulo, "Ana");
    EXPECT_EQ(todas.lista[0].texto, "oi tudo bem?");
    EXPECT_EQ(todas.lista[1].app, "App 79");
    EXPECT_EQ(todas.lista[1].texto, "");

    const auto zap = ler_notificacoes(f, "whatsapp", false);
    ASSERT_EQ(zap.lista.size(), 2u);
    EXPECT_EQ(zap.lista[1].app, "WHATSAPP");
    EXPECT_EQ(zap.lista[1].quando, 0);

    for (auto [estado, situacao] : {std::pair{AcessoNotificacoes::negado, SituacaoNotificacoes::negado},
                                    {AcessoNotificacoes::pendente, SituacaoNotificacoes::pendente}}) {
        o->estado = estado;
        EXPECT_EQ(ler_notificacoes(f, "notificacoes", true).estado, situacao);
    }
    o->estado.reset();
    EXPECT_EQ(ler_notificacoes(f, "notificacoes", false).estado, SituacaoNotificacoes::indisponivel);
    EXPECT_EQ(o->pedidos, (std::vector<bool>{false, false, true, true, false}));
}

// The session's notification listener as the platform gives it.
class CaixaFalsa final : public plataforma::CaixaDeNotificacoes {
public:
    std::optional<std::string> falha;
    std::vector<plataforma::NotificacaoRecebida> lista;
    int ouviu = 0;
    nucleo::Status ouvir() override {
        ++ouviu;
        if (falha) return nucleo::erro(*falha);
        return nucleo::Status::sucesso();
    }
    std::vector<plataforma::NotificacaoRecebida> recebidas() override { return lista; }
};

TEST(Notificacoes, OuvinteDaSessaoNaoPrecisaDePacote) {
    FontesDeNotificacoes f;
    f.em_uso = [](std::string_view) { return true; };
    f.empacotado = [] { return false; };
    auto caixa = std::make_shared<CaixaFalsa>();
    f.ouvinte = ouvinte_da_caixa(caixa);

    // A session without a bus, or one that refuses listeners: unavailable, tried again at the next read.
    caixa->falha = "sem barramento da sessão";
    EXPECT_EQ(ler_notificacoes(f, "notificacoes", true).estado, SituacaoNotificacoes::indisponivel);
    caixa->falha.reset();
    caixa->lista = {{"Thunderbird", "Reunião", "às 15h na sala 2", 2000},
                    {"", "Só título", "", 1000},
                    {"WhatsApp", "Ana", "oi", 3000}};
    const auto e = ler_notificacoes(f, "notificacoes", false);
    EXPECT_EQ(caixa->ouviu, 2);
    ASSERT_EQ(e.estado, SituacaoNotificacoes::permitido);
    EXPECT_EQ(nucleo::Json(e).dump(),
              R"({"estado":"permitido","lista":[{"app":"WhatsApp","titulo":"Ana","texto":"oi","quando":3000},)"
              R"({"app":"Thunderbird","titulo":"Reunião","texto":"às 15h na sala 2","quando":2000},)"
              R"({"app":"","titulo":"Só título","texto":"","quando":1000}]})");
    const auto zap = ler_notificacoes(f, "whatsapp", false);
    ASSERT_EQ(zap.lista.size(), 1u);
    EXPECT_EQ(zap.lista[0].titulo, "Ana");
}

}  // namespace
}  // namespace trelvo::sistema::teste
