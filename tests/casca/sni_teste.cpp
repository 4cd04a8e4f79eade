// The tray's StatusNotifierItem against a watcher of the test on a private
// session bus: registration, the menu as a tray host reads and clicks it, a
// watcher that leaves and comes back, one that never answers, and none.
#include "casca/sni.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

#include "ferramentas/bandeja_de_teste.hpp"
#include "ferramentas/barramento_de_teste.hpp"
#include "ferramentas/trabalhador.hpp"
#include "nucleo/pastas.hpp"
#include "nucleo/thread.hpp"

namespace {

using namespace std::chrono_literals;
using teste_dbus::BarramentoDeTeste;
using teste_dbus::conectar;
using teste_dbus::esperar_ate;
using teste_dbus::iniciar_vigia_sni;
using teste_dbus::VigiaSni;
using trelvo::casca::EventoBandeja;
using trelvo::casca::ItemSni;
using trelvo::casca::OpcoesItemSni;

const auto* const kAmbiente = ::testing::AddGlobalTestEnvironment(new BarramentoDeTeste);

// The item on a thread of its own with its own main loop, as the shell's main
// thread holds it; what its callbacks got, for the test to read.
class Dono {
public:
    explicit Dono(OpcoesItemSni o) {
        o.ao_clicar = [this](const EventoBandeja& e) {
            std::lock_guard lk(m_);
            cliques_.push_back(e);
        };
        o.ao_escolher = [this](const std::string& id) {
            std::lock_guard lk(m_);
            escolhas_.push_back(id);
        };
        o.ao_mudar_registro = [this](bool r) { registrado_ = r; };
        std::promise<void> pronto;
        ::teste::iniciar_ou_lancar(thread_, [this, o = std::move(o), &pronto]() mutable {
            ctx_ = g_main_context_new();
            g_main_context_push_thread_default(ctx_);
            laco_ = g_main_loop_new(ctx_, FALSE);
            conexao_ = conectar();
            o.endereco = BarramentoDeTeste::endereco;
            item_ = std::make_unique<ItemSni>(conexao_, std::move(o));
            EXPECT_TRUE(item_->iniciar());
            nome_ = item_->nome_no_barramento();
            pronto.set_value();
            g_main_loop_run(laco_);
            item_.reset();
            g_object_unref(conexao_);
            g_main_loop_unref(laco_);
            g_main_context_pop_thread_default(ctx_);
            g_main_context_unref(ctx_);
        });
        pronto.get_future().wait();
    }
    ~Dono() {
        teste_dbus::sair_do_laco(ctx_, laco_);
        thread_.parar();
    }
    // Runs f on the item's thread and waits for it.
    void no_dono(std::function<void(ItemSni&)> f) {
        std::promise<void> feito;
        struct Pedido {
            Dono* d;
            std::function<void(ItemSni&)>* f;
            std::promise<void>* feito;
        } pedido{this, &f, &feito};
        g_main_context_invoke(
            ctx_,
            [](gpointer p) {
                auto* ped = static_cast<Pedido*>(p);
                (*ped->f)(*ped->d->item_);
                ped->feito->set_value();
                return G_SOURCE_REMOVE;
            },
            &pedido);
        feito.get_future().wait();
    }
    bool registrado() const { return registrado_; }
    const std::string& nome() const { return nome_; }
    // The connection the item was given closes, as the bus closes one it drops.
    void fechar_conexao() {
        no_dono([this](ItemSni&) { g_dbus_connection_close_sync(conexao_, nullptr, nullptr); });
    }
    std::vector<EventoBandeja> cliques() {
        std::lock_guard lk(m_);
        return cliques_;
    }
    std::vector<std::string> escolhas() {
        std::lock_guard lk(m_);
        return escolhas_;
    }

private:
    trelvo::nucleo::Trabalhador thread_{"sni", "teste"};
    GMainContext* ctx_ = nullptr;
    GMainLoop* laco_ = nullptr;
    GDBusConnection* conexao_ = nullptr;
    std::unique_ptr<ItemSni> item_;
    std::string nome_;
    std::atomic<bool> registrado_{false};
    std::mutex m_;
    std::vector<EventoBandeja> cliques_;
    std::vector<std::string> escolhas_;
};

OpcoesItemSni opcoes() {
    OpcoesItemSni o;
    o.id = "velunor";
    o.titulo = "Velunor";
    o.imagem = trelvo::casca::Imagem{1, 1, {0x10, 0x20, 0x30, 0xff}};
    o.menu = {{"bandeja-mostrar", "Mostrar barra"},
              {"bandeja-config", "Configurações"},
              {"bandeja-indisponivel", "Sem_acesso", false, false},
              trelvo::casca::ItemMenu::separacao(),
              {"bandeja-sair", "Sair do Velunor"}};
    return o;
}

// A tray host's side, with the menu as "label|enabled" ("-" for a separator).
class Host : public teste_dbus::HostSni {
public:
    using HostSni::HostSni;
    std::vector<std::string> menu() {
        std::vector<std::string> itens;
        for (const auto& i : itens_do_menu())
            itens.push_back(i.separacao ? "-" : i.rotulo + "|" + (i.habilitado ? "1" : "0"));
        return itens;
    }
};

std::string ler_log() {
    auto pasta = trelvo::nucleo::pasta_de_dados();
    if (!pasta) return "";
    std::ifstream f(*pasta / "trelvo.log");
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

std::size_t contar(const std::string& texto, const std::string& trecho) {
    std::size_t n = 0;
    for (auto p = texto.find(trecho); p != std::string::npos; p = texto.find(trecho, p + 1)) ++n;
    return n;
}

TEST(ItemSni, RegistraNoVigiaEOHostLeEClicaOMenu) {
    VigiaSni vigia;
    auto servico = iniciar_vigia_sni(vigia);
    Dono dono(opcoes());
    ASSERT_TRUE(esperar_ate([&] { return dono.registrado(); })) << "o item não se registrou no vigia";
    EXPECT_EQ(vigia.lista(), std::vector<std::string>{dono.nome()});
    EXPECT_EQ(dono.nome().rfind("org.kde.StatusNotifierItem-", 0), 0u) << dono.nome();

    Host host(dono.nome());
    EXPECT_EQ(host.texto("Id"), "velunor");
    EXPECT_EQ(host.texto("Title"), "Velunor");
    EXPECT_EQ(host.texto("Status"), "Active");
    EXPECT_EQ(host.texto("Menu"), trelvo::casca::kCaminhoDoMenuSni);
    EXPECT_EQ(host.texto("IconPixmap"), "[(1, 1, [0xff, 0x10, 0x20, 0x30])]") << "ARGB em ordem de rede";
    EXPECT_EQ(host.texto("ItemIsMenu"), "false");

    EXPECT_EQ(host.menu(), (std::vector<std::string>{"Mostrar barra|1", "Configurações|1", "Sem__acesso|0", "-",
                                                     "Sair do Velunor|1"}));

    // Ids as the layout gives them: the root's children are 1..n.
    struct Caso {
        int id;
        bool aceito;
        std::vector<std::string> escolhas;
    };
    const Caso casos[] = {
        {2, true, {"bandeja-config"}},
        {3, true, {"bandeja-config"}},  // disabled: nothing chosen
        {4, true, {"bandeja-config"}},  // separator
        {5, true, {"bandeja-config", "bandeja-sair"}},
        {99, false, {"bandeja-config", "bandeja-sair"}},
        {-1, false, {"bandeja-config", "bandeja-sair"}},
    };
    for (const auto& c : casos) {
        std::string erro;
        EXPECT_EQ(host.clicar_menu(c.id, &erro), c.aceito) << c.id << ": " << erro;
        EXPECT_EQ(dono.escolhas(), c.escolhas) << c.id;
    }

    // Activate is the left click the tray reacts to; the others keep their buttons.
    ASSERT_TRUE(host.item("Activate"));
    ASSERT_TRUE(host.item("SecondaryActivate"));
    ASSERT_TRUE(host.item("ContextMenu"));
    const auto cliques = dono.cliques();
    ASSERT_EQ(cliques.size(), 3u);
    EXPECT_EQ(cliques[0].botao, EventoBandeja::Botao::esquerdo);
    EXPECT_EQ(cliques[0].tipo, EventoBandeja::Tipo::solto);
    EXPECT_EQ(cliques[1].botao, EventoBandeja::Botao::meio);
    EXPECT_EQ(cliques[2].botao, EventoBandeja::Botao::direito);

    // A new menu and title reach the host.
    dono.no_dono([](ItemSni& i) {
        i.definir_menu({{"bandeja-config", "Settings"}});
        i.definir_titulo("Velunor 2");
    });
    EXPECT_EQ(host.menu(), std::vector<std::string>{"Settings|1"});
    EXPECT_EQ(host.texto("Title"), "Velunor 2");
    const auto itens = host.itens_do_menu();
    ASSERT_EQ(itens.size(), 1u);
    ASSERT_TRUE(host.clicar_menu(itens[0].id));
    EXPECT_EQ(dono.escolhas().back(), "bandeja-config");
}

// The tray's menu changes while a host shows it (the "show the bar" item comes
// and goes with the hide mode): a click on an id of the layout the host read
// before reaches the item it showed, or is refused when that item left; never
// a neighbour.
TEST(ItemSni, IdsFicamComSeusItensQuandoOMenuMuda) {
    Dono dono(opcoes());
    Host host(dono.nome());
    ASSERT_TRUE(esperar_ate([&] { return !host.itens_do_menu().empty(); })) << "o item não está no barramento";
    std::map<std::string, int> antes;  // label -> id in the first layout
    for (const auto& i : host.itens_do_menu())
        if (!i.separacao) antes[i.rotulo] = i.id;
    ASSERT_EQ(antes.size(), 4u);

    const trelvo::casca::Menu sem_mostrar = {
        {"bandeja-config", "Configurações"}, trelvo::casca::ItemMenu::separacao(), {"bandeja-sair", "Sair do Velunor"}};
    dono.no_dono([&](ItemSni& i) { i.definir_menu(sem_mostrar); });
    std::map<std::string, int> depois;
    for (const auto& i : host.itens_do_menu())
        if (!i.separacao) depois[i.rotulo] = i.id;
    EXPECT_EQ(depois["Configurações"], antes["Configurações"]);
    EXPECT_EQ(depois["Sair do Velunor"], antes["Sair do Velunor"]);

    struct Caso {
        const char* rotulo;  // in the first layout
        bool aceito;
        const char* escolha;  // the item chosen, "" for none
    } casos[] = {
        {"Configurações", true, "bandeja-config"},
        {"Mostrar barra", false, ""},
        {"Sem__acesso", false, ""},
        {"Sair do Velunor", true, "bandeja-sair"},
    };
    for (const auto& c : casos) {
        const auto n = dono.escolhas().size();
        EXPECT_EQ(host.clicar_menu(antes.at(c.rotulo)), c.aceito) << c.rotulo;
        const auto escolhas = dono.escolhas();
        if (*c.escolha) {
            ASSERT_EQ(escolhas.size(), n + 1) << c.rotulo;
            EXPECT_EQ(escolhas.back(), c.escolha) << c.rotulo;
        } else {
            EXPECT_EQ(escolhas.size(), n) << c.rotulo;
        }
    }

    // An id asked about before showing that no item holds any more is an error.
    GVariant* r = host.chamar(trelvo::casca::kCaminhoDoMenuSni, "com.canonical.dbusmenu", "AboutToShowGroup",
                              g_variant_new_parsed("([%i, %i, 999],)", antes["Configurações"], antes["Mostrar barra"]));
    ASSERT_NE(r, nullptr);
    auto inteiros = [](GVariant* v) {
        std::vector<int> lista;
        for (gsize i = 0; i < g_variant_n_children(v); ++i) {
            GVariant* x = g_variant_get_child_value(v, i);
            lista.push_back(g_variant_get_int32(x));
            g_variant_unref(x);
        }
        g_variant_unref(v);
        return lista;
    };
    EXPECT_EQ(inteiros(g_variant_get_child_value(r, 0)), std::vector<int>{});
    EXPECT_EQ(inteiros(g_variant_get_child_value(r, 1)), (std::vector<int>{antes["Mostrar barra"], 999}));
    g_variant_unref(r);

    // The item that comes back takes its old id.
    dono.no_dono([](ItemSni& i) { i.definir_menu(opcoes().menu); });
    for (const auto& i : host.itens_do_menu()) {
        if (i.separacao) continue;
        EXPECT_EQ(i.id, antes.at(i.rotulo)) << i.rotulo;
    }
}

TEST(ItemSni, VigiaQueChegaDepoisSomeEVoltaRecebeOItemDeNovo) {
    Dono dono(opcoes());
    // Without a watcher the item stays unregistered: the XEmbed icon is the tray.
    Host host(dono.nome());
    EXPECT_EQ(host.texto("Id"), "velunor") << "o objeto existe mesmo sem vigia";
    EXPECT_FALSE(dono.registrado());

    VigiaSni vigia;
    auto servico = iniciar_vigia_sni(vigia);
    ASSERT_TRUE(esperar_ate([&] { return dono.registrado(); })) << "não se registrou no vigia que chegou depois";

    servico.reset();
    ASSERT_TRUE(esperar_ate([&] { return !dono.registrado(); })) << "não notou a saída do vigia";

    servico = iniciar_vigia_sni(vigia);
    ASSERT_TRUE(esperar_ate([&] { return dono.registrado(); })) << "não se registrou de novo";
    EXPECT_EQ(vigia.lista(), (std::vector<std::string>{dono.nome(), dono.nome()}));
}

TEST(ItemSni, VigiaQueNaoRespondeTemEsperaLimitadaEUmaLinhaDeAviso) {
    VigiaSni vigia;
    vigia.responder = false;
    auto servico = iniciar_vigia_sni(vigia);
    const auto antes = contar(ler_log(), "StatusNotifierWatcher não aceitou");
    auto o = opcoes();
    o.espera_do_vigia_ms = 200;
    Dono dono(std::move(o));
    ASSERT_TRUE(esperar_ate([&] { return contar(ler_log(), "StatusNotifierWatcher não aceitou") > antes; }))
        << "a espera pelo vigia não terminou:\n"
        << ler_log();
    EXPECT_FALSE(dono.registrado());
    const std::string log = ler_log();
    EXPECT_EQ(contar(log, "StatusNotifierWatcher não aceitou"), antes + 1);
    const auto fim = log.find("StatusNotifierWatcher não aceitou");
    const auto inicio = log.rfind('\n', fim);
    const std::string linha =
        log.substr(inicio == std::string::npos ? 0 : inicio, fim - (inicio == std::string::npos ? 0 : inicio));
    EXPECT_NE(linha.find("aviso"), std::string::npos) << log;
}

// The ints of an "ai" value.
std::vector<int> inteiros(GVariant* v) {
    std::vector<int> lista;
    gsize n = 0;
    const auto* x = static_cast<const gint32*>(g_variant_get_fixed_array(v, &n, sizeof(gint32)));
    lista.assign(x, x + n);
    g_variant_unref(v);
    return lista;
}

GVariant* lista_de_ids(const std::vector<gint32>& ids) {
    return g_variant_new_fixed_array(G_VARIANT_TYPE_INT32, ids.data(), ids.size(), sizeof(gint32));
}

std::vector<gint32> repetidos(std::vector<gint32> ids, std::size_t vezes) {
    std::vector<gint32> r;
    r.reserve(ids.size() * vezes);
    for (std::size_t i = 0; i < vezes; ++i) r.insert(r.end(), ids.begin(), ids.end());
    return r;
}

// A host that repeats ids, or sends millions: each item is answered once,
// an unknown id adds one error entry at most, a request longer than any
// menu's is refused with the reason, and the item's other conversations
// don't wait for it.
TEST(ItemSni, PedidosRepetidosOuEnormesAoMenuTemTrabalhoLimitado) {
    Dono dono(opcoes());
    Host host(dono.nome());
    ASSERT_TRUE(esperar_ate([&] { return !host.itens_do_menu().empty(); })) << "o item não está no barramento";
    const char* menu = trelvo::casca::kCaminhoDoMenuSni;

    // Within what a host may ask: each id answered once.
    GVariant* r = host.chamar(
        menu, "com.canonical.dbusmenu", "GetGroupProperties",
        g_variant_new("(@ai@as)", lista_de_ids(repetidos({1, 2, 3, 99}, 200)), g_variant_new_strv(nullptr, 0)));
    ASSERT_NE(r, nullptr);
    GVariant* grupo = g_variant_get_child_value(r, 0);
    std::vector<int> ids;
    for (gsize i = 0; i < g_variant_n_children(grupo); ++i) {
        gint32 id = 0;
        g_variant_get_child(grupo, i, "(i@a{sv})", &id, nullptr);
        ids.push_back(id);
    }
    g_variant_unref(grupo);
    g_variant_unref(r);
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 3}));

    r = host.chamar(menu, "com.canonical.dbusmenu", "AboutToShowGroup",
                    g_variant_new("(@ai)", lista_de_ids(repetidos({999, 2, -5}, 300))));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(inteiros(g_variant_get_child_value(r, 1)), (std::vector<int>{999, -5}));
    g_variant_unref(r);

    // Five hundred clicks on one item in one call choose it once.
    GVariantBuilder eventos;
    g_variant_builder_init(&eventos, G_VARIANT_TYPE("a(isvu)"));
    for (int i = 0; i < 500; ++i) g_variant_builder_add(&eventos, "(isvu)", 2, "clicked", g_variant_new_int32(0), 0u);
    r = host.chamar(menu, "com.canonical.dbusmenu", "EventGroup", g_variant_new("(a(isvu))", &eventos));
    ASSERT_NE(r, nullptr);
    g_variant_unref(r);
    // The item chooses after replying: a later call's answer comes once it has.
    EXPECT_EQ(host.texto("Id"), "velunor");
    EXPECT_EQ(dono.escolhas(), std::vector<std::string>{"bandeja-config"});

    // Requests of megabytes: refused, while another host's calls are answered.
    struct Caso {
        const char* metodo;
        std::vector<gint32> ids;
    };
    std::vector<gint32> desconhecidos(1'000'000);
    for (std::size_t i = 0; i < desconhecidos.size(); ++i) desconhecidos[i] = static_cast<gint32>(1000 + i);
    const Caso enormes[] = {
        {"GetGroupProperties", repetidos({1, 2, 3}, 300'000)},
        {"AboutToShowGroup", std::move(desconhecidos)},
    };
    Host outro(dono.nome());
    for (const auto& c : enormes) {
        std::atomic<bool> fim{false};
        std::string erro;
        GVariant* resposta = nullptr;
        trelvo::nucleo::Trabalhador chamada("chamada", "teste");
        ASSERT_TRUE(chamada.iniciar([&] {
            GVariant* args = std::string_view(c.metodo) == "GetGroupProperties"
                                 ? g_variant_new("(@ai@as)", lista_de_ids(c.ids), g_variant_new_strv(nullptr, 0))
                                 : g_variant_new("(@ai)", lista_de_ids(c.ids));
            resposta = host.chamar(menu, "com.canonical.dbusmenu", c.metodo, args, &erro);
            fim = true;
        }));
        std::chrono::milliseconds maior{0};
        while (!fim) {
            const auto inicio = std::chrono::steady_clock::now();
            EXPECT_EQ(outro.texto("Id"), "velunor");
            maior = std::max(maior, std::chrono::duration_cast<std::chrono::milliseconds>(
                                        std::chrono::steady_clock::now() - inicio));
        }
        chamada.parar();
        EXPECT_EQ(resposta, nullptr) << c.metodo;
        if (resposta) g_variant_unref(resposta);
        EXPECT_NE(erro.find("máximo"), std::string::npos) << c.metodo << ": " << erro;
        // Milliseconds on a quiet machine; generous for a loaded one.
        EXPECT_LT(maior, 5s) << c.metodo << ": a outra conversa esperou " << maior.count() << " ms";
    }
    EXPECT_EQ(dono.escolhas(), std::vector<std::string>{"bandeja-config"});
}

// The bus drops a connection it finds too slow: the item says so in the log
// and comes back on a new one, registered again with the watcher.
TEST(ItemSni, ConexaoPerdidaVoltaERegistraDeNovo) {
    VigiaSni vigia;
    auto servico = iniciar_vigia_sni(vigia);
    Dono dono(opcoes());
    ASSERT_TRUE(esperar_ate([&] { return dono.registrado(); })) << "o item não se registrou no vigia";
    const auto antes = contar(ler_log(), "conexão do item da bandeja com o barramento caiu");
    dono.fechar_conexao();
    ASSERT_TRUE(esperar_ate([&] { return vigia.lista().size() == 2; })) << "não se registrou de novo:\n" << ler_log();
    EXPECT_EQ(vigia.lista(), (std::vector<std::string>{dono.nome(), dono.nome()}));
    EXPECT_TRUE(esperar_ate([&] { return dono.registrado(); }));
    EXPECT_EQ(contar(ler_log(), "conexão do item da bandeja com o barramento caiu"), antes + 1);
    Host host(dono.nome());
    EXPECT_EQ(host.texto("Id"), "velunor");
    EXPECT_EQ(host.menu().size(), 5u);
}

TEST(ItemSni, PixelsEmARGBERotulosSemMnemonico) {
    const trelvo::casca::Imagem img{2, 1, {1, 2, 3, 4, 5, 6, 7, 8}};
    EXPECT_EQ(ItemSni::argb_de(img), (std::vector<std::uint8_t>{4, 1, 2, 3, 8, 5, 6, 7}));
    EXPECT_EQ(ItemSni::rotulo_dbusmenu("a_b__c"), "a__b____c");
    EXPECT_EQ(ItemSni::rotulo_dbusmenu("Sair"), "Sair");
}

}  // namespace
