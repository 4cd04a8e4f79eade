// The sound commands against a real PulseAudio server that the test starts
// in a private runtime folder, with one null output: levels and mute round
// trip, and a playing stream is listed and changed. Also the two failures of
// the connection: no server at all, and a server that never answers.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ferramentas/apoio.hpp"
#include "ferramentas/pasta_temporaria.hpp"
#include "plataforma/caminho_do_processo.hpp"
#include "plataforma/pulse/som_pulse.hpp"
#include "sistema/audio/comandos.hpp"

extern char** environ;

namespace trelvo::sistema::teste {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Starts a program with the environment changed by `mudar` (an empty value
// removes the variable), its output into `saida`.
pid_t iniciar(const std::vector<std::string>& argv, const std::map<std::string, std::string>& mudar,
              const fs::path& saida) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string s = *e;
        if (!mudar.count(s.substr(0, s.find('=')))) env.push_back(s);
    }
    for (const auto& [k, v] : mudar)
        if (!v.empty()) env.push_back(k + "=" + v);
    std::vector<char*> a, e;
    for (const auto& s : argv) a.push_back(const_cast<char*>(s.c_str()));
    a.push_back(nullptr);
    for (const auto& s : env) e.push_back(const_cast<char*>(s.c_str()));
    e.push_back(nullptr);
    posix_spawn_file_actions_t acoes;
    posix_spawn_file_actions_init(&acoes);
    posix_spawn_file_actions_addopen(&acoes, 1, saida.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_adddup2(&acoes, 1, 2);
    pid_t pid = 0;
    const int r = posix_spawnp(&pid, a[0], &acoes, nullptr, a.data(), e.data());
    posix_spawn_file_actions_destroy(&acoes);
    return r == 0 ? pid : -1;
}

void encerrar(pid_t pid) {
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    int st = 0;
    ::waitpid(pid, &st, 0);
}

// A mono WAV of silence: the null output plays it in real time.
void gravar_wav(const fs::path& arquivo, int segundos) {
    const std::uint32_t taxa = 8000, bytes = taxa * 2 * static_cast<std::uint32_t>(segundos);
    std::ofstream o(arquivo, std::ios::binary);
    const auto u32 = [&](std::uint32_t v) { o.write(reinterpret_cast<const char*>(&v), 4); };
    const auto u16 = [&](std::uint16_t v) { o.write(reinterpret_cast<const char*>(&v), 2); };
    o.write("RIFF", 4);
    u32(36 + bytes);
    o.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(taxa);
    u32(taxa * 2);
    u16(2);
    u16(16);
    o.write("data", 4);
    u32(bytes);
    const std::string zeros(bytes, '\0');
    o.write(zeros.data(), zeros.size());
}

class ServidorPulseReal : public ::testing::Test {
protected:
    PastaTemporaria tmp;
    pid_t servidor = -1;
    std::map<std::string, std::string> ambiente;

    void SetUp() override {
        fs::create_directories(tmp / "run");
        fs::permissions(tmp / "run", fs::perms::owner_all, fs::perm_options::replace);
        ambiente = {{"XDG_RUNTIME_DIR", (tmp / "run").string()},
                    {"HOME", tmp->string()},
                    {"XDG_CONFIG_HOME", (tmp / "config").string()},
                    {"PULSE_SERVER", ""},
                    {"PULSE_RUNTIME_PATH", ""},
                    // No display and no session bus: the server must not try to launch one.
                    {"DISPLAY", ""},
                    // The server's names and pactl's output in the words the assertions read.
                    {"LC_ALL", "C"},
                    {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (tmp / "sem-barramento").string()}};
        for (const auto& [k, v] : ambiente) {
            if (v.empty()) ::unsetenv(k.c_str());
            else ::setenv(k.c_str(), v.c_str(), 1);
        }
    }
    void TearDown() override { encerrar(servidor); }

    // restauro: the server keeps each stream's volume by role (module-stream-restore), as desktops load it.
    void iniciar_servidor(bool restauro = false) {
        std::vector<std::string> argv{"pulseaudio",
                                      "-n",
                                      "--daemonize=no",
                                      "--exit-idle-time=-1",
                                      "--load=module-null-sink",
                                      "--load=module-native-protocol-unix"};
        if (restauro) argv.push_back("--load=module-stream-restore");
        servidor = iniciar(argv, ambiente, tmp / "pulseaudio.log");
        ASSERT_GT(servidor, 0) << "pulseaudio não iniciou (scripts/instalar instala pulseaudio)";
        auto servidor_pulse = plataforma::criar_servidor_pulse();
        for (int i = 0; i < 200; ++i) {
            if (fs::exists(tmp / "run" / "pulse" / "native") && servidor_pulse->conectar()) return;
            std::this_thread::sleep_for(50ms);
        }
        FAIL() << "o servidor de som não ficou pronto:\n"
               << ::teste::saida_de("cat " + (tmp / "pulseaudio.log").string());
    }
};

std::string texto(const nucleo::Resultado<nucleo::Json>& r) {
    if (r) return r->dump();
    if (r.falha().tipo == nucleo::TipoDeErro::falha) return "erro: " + r.erro();
    return "erro (" + std::string(nucleo::nome_do_tipo(r.falha().tipo)) + "): " + r.erro();
}

TEST_F(ServidorPulseReal, VolumeMudoEUmFluxoTocandoVaoEVoltam) {
    iniciar_servidor();
    FontesDoMixer f;
    f.caminho_do_processo = plataforma::caminho_do_processo;
    SomDoSistema som(plataforma::criar_servidor_pulse(), f);

    EXPECT_EQ(texto(som.volume_saidas()),
              R"([{"id":"null","nome":"Null Output","adaptador":null,"tipo":"altoFalante","padrao":true}])");
    EXPECT_EQ(texto(som.volume_saida_definir("null")),
              R"([{"id":"null","nome":"Null Output","adaptador":null,"tipo":"altoFalante","padrao":true}])");
    EXPECT_EQ(texto(som.volume_saida_definir("null.monitor")), "erro: Saída desconhecida");
    // The only capture device echoes the output: no microphone.
    EXPECT_EQ(texto(som.volume(true)), "erro (ausente): Nenhum microfone");

    EXPECT_EQ(texto(som.volume_definir(false, 30, {})), R"({"nivel":30,"mudo":false})");
    EXPECT_EQ(texto(som.volume(false)), R"({"nivel":30,"mudo":false})");
    EXPECT_NE(::teste::saida_de("pactl get-sink-volume null").find(" 30% "), std::string::npos);
    EXPECT_EQ(texto(som.volume_definir(false, {}, true)), R"({"nivel":30,"mudo":true})");
    EXPECT_EQ(::teste::saida_de("pactl get-sink-mute null"), "Mute: yes\n");
    EXPECT_EQ(texto(som.volume_definir(false, 0, {})), R"({"nivel":0,"mudo":true})");
    EXPECT_EQ(texto(som.volume_definir(false, 75, {})), R"({"nivel":75,"mudo":false})");
    EXPECT_EQ(::teste::saida_de("pactl get-sink-mute null"), "Mute: no\n");

    EXPECT_EQ(texto(som.mixer()), "[]");
    gravar_wav(tmp / "silencio.wav", 20);
    const pid_t tocador = iniciar({"paplay", (tmp / "silencio.wav").string()}, ambiente, tmp / "paplay.log");
    ASSERT_GT(tocador, 0);
    nucleo::Json lista;
    for (int i = 0; i < 200 && (lista.empty() || !lista.is_array()); ++i) {
        auto r = som.mixer();
        if (r && !r->empty()) lista = *r;
        else std::this_thread::sleep_for(50ms);
    }
    ASSERT_EQ(lista.size(), 1u) << lista.dump();
    EXPECT_EQ(lista[0]["pid"], static_cast<std::uint32_t>(tocador));
    EXPECT_EQ(lista[0]["nome"], nome_do_executavel(plataforma::caminho_do_processo(tocador)));
    EXPECT_EQ(lista[0]["nivel"], 100);
    EXPECT_EQ(lista[0]["mudo"], false);

    auto depois = som.mixer_definir(tocador, 40, {});
    ASSERT_TRUE(depois) << depois.erro();
    EXPECT_EQ((*depois)[0]["nivel"], 40);
    depois = som.mixer_definir(tocador, {}, true);
    ASSERT_TRUE(depois) << depois.erro();
    EXPECT_EQ((*depois)[0]["mudo"], true);
    EXPECT_EQ((*som.mixer())[0]["nivel"], 40);
    const std::string fluxos = ::teste::saida_de("pactl list sink-inputs");
    EXPECT_NE(fluxos.find("Mute: yes"), std::string::npos) << fluxos;
    EXPECT_NE(fluxos.find(" 40% "), std::string::npos) << fluxos;
    encerrar(tocador);
}

// The system sounds' line is the server's stored volume for every event
// stream: shown while nothing plays, changed for the next notification
// sound, and still there after the server restarts.
TEST_F(ServidorPulseReal, SonsDoSistemaSaoOVolumeGuardadoDosEventos) {
    iniciar_servidor(true);
    SomDoSistema som(plataforma::criar_servidor_pulse(), {});
    EXPECT_EQ(texto(som.mixer()), R"([{"pid":0,"nome":"","icone":null,"nivel":100,"mudo":false}])");
    EXPECT_EQ(texto(som.mixer_definir(0, 35, {})), R"([{"pid":0,"nome":"","icone":null,"nivel":35,"mudo":false}])");

    // A notification sound plays at that level, and only one line stands for it.
    gravar_wav(tmp / "silencio.wav", 20);
    const pid_t tocador = iniciar({"paplay", "--property=media.role=event", (tmp / "silencio.wav").string()}, ambiente,
                                  tmp / "paplay.log");
    ASSERT_GT(tocador, 0);
    std::string fluxos;
    for (int i = 0; i < 200 && fluxos.find("media.role") == std::string::npos; ++i) {
        std::this_thread::sleep_for(50ms);
        fluxos = ::teste::saida_de("pactl list sink-inputs");
    }
    EXPECT_NE(fluxos.find(" 35% "), std::string::npos) << fluxos;
    EXPECT_EQ(texto(som.mixer_definir(0, {}, true)), R"([{"pid":0,"nome":"","icone":null,"nivel":35,"mudo":true}])");
    EXPECT_NE(::teste::saida_de("pactl list sink-inputs").find("Mute: yes"), std::string::npos);
    encerrar(tocador);

    encerrar(servidor);
    iniciar_servidor(true);
    EXPECT_EQ(texto(som.mixer()), R"([{"pid":0,"nome":"","icone":null,"nivel":35,"mudo":true}])");
}

// The server's clients named Trelvo, by their numbers ("Client #N").
std::vector<std::string> clientes_trelvo() {
    std::vector<std::string> r;
    std::string cliente;
    std::istringstream in(::teste::saida_de("pactl list clients"));
    for (std::string linha; std::getline(in, linha);) {
        if (linha.rfind("Client #", 0) == 0) cliente = linha;
        else if (linha.find("application.name = \"Trelvo\"") != std::string::npos) r.push_back(cliente);
    }
    return r;
}

// The tiles poll every second or two: the calls share one connection, and a
// server that went away and came back is reached again at the next call.
TEST_F(ServidorPulseReal, AsLeiturasUsamUmaConexaoQueVoltaComOServidor) {
    iniciar_servidor();
    SomDoSistema som(plataforma::criar_servidor_pulse(), FontesDoMixer{});
    ASSERT_TRUE(som.volume(false));
    const auto primeira = clientes_trelvo();
    ASSERT_EQ(primeira.size(), 1u);
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(som.volume(false));
    EXPECT_TRUE(som.volume_saidas());
    EXPECT_EQ(clientes_trelvo(), primeira);

    encerrar(servidor);
    servidor = -1;
    EXPECT_FALSE(som.volume(false));
    iniciar_servidor();
    EXPECT_EQ(texto(som.volume_definir(false, 30, {})), R"({"nivel":30,"mudo":false})");
    EXPECT_EQ(clientes_trelvo().size(), 1u);
}

TEST_F(ServidorPulseReal, SemServidorAFalhaVemLogo) {
    const auto inicio = std::chrono::steady_clock::now();
    auto servidor_de_som = plataforma::criar_servidor_pulse();  // outlives the connection it lends
    auto c = servidor_de_som->conectar();
    ASSERT_FALSE(c);
    EXPECT_TRUE(c.erro().starts_with("servidor de som indisponível")) << c.erro();
    EXPECT_LT(std::chrono::steady_clock::now() - inicio, 2s);
}

// A socket that takes the connection and never says a word: the wait ends
// at the time limit with the time-out's text.
TEST_F(ServidorPulseReal, ServidorQueNaoRespondeEsperaSoOPrazo) {
    fs::create_directories(tmp / "run" / "pulse");
    const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    const std::string caminho = (tmp / "run" / "pulse" / "native").string();
    ASSERT_LT(caminho.size(), sizeof a.sun_path);
    std::snprintf(a.sun_path, sizeof a.sun_path, "%s", caminho.c_str());
    ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(::listen(s, 8), 0);

    SomDoSistema som(plataforma::criar_servidor_pulse({std::chrono::milliseconds(300)}), FontesDoMixer{});
    const auto inicio = std::chrono::steady_clock::now();
    EXPECT_EQ(texto(som.volume(false)), "erro: o servidor de som não respondeu");
    EXPECT_EQ(texto(som.mixer()), "erro: o servidor de som não respondeu");
    EXPECT_LT(std::chrono::steady_clock::now() - inicio, 5s);
    ::close(s);
}

// The watcher is told when the server comes (its socket appears: no server
// ran when it started), when a level changes and when the server goes, and
// again when a new server comes.
TEST_F(ServidorPulseReal, VigiaOuveOServidorChegarMudarESair) {
    std::mutex m;
    std::condition_variable cv;
    int avisos = 0;
    auto vigia = plataforma::vigiar_servidor_pulse([&] {
        std::lock_guard lk(m);
        ++avisos;
        cv.notify_all();
    });
    ASSERT_TRUE(vigia);
    const auto lidos = [&] {
        std::lock_guard lk(m);
        return avisos;
    };
    const auto esperar_depois = [&](int n) {
        std::unique_lock lk(m);
        return cv.wait_for(lk, 20s, [&] { return avisos > n; });
    };
    iniciar_servidor();
    EXPECT_TRUE(esperar_depois(0)) << "a chegada do servidor";
    int n = lidos();
    ::teste::saida_de("pactl set-sink-volume null 40%");
    EXPECT_TRUE(esperar_depois(n)) << "o volume";
    n = lidos();
    encerrar(servidor);
    servidor = -1;
    EXPECT_TRUE(esperar_depois(n)) << "a saída do servidor";
    n = lidos();
    iniciar_servidor();
    EXPECT_TRUE(esperar_depois(n)) << "a volta do servidor";
}

}  // namespace
}  // namespace trelvo::sistema::teste

namespace trelvo::sistema::teste {
namespace {

using plataforma::AlvoDeSaida;
using plataforma::DispositivoDeSom;
using plataforma::FormaDoDispositivo;
using plataforma::PlacaLida;
using plataforma::PortaLida;
using plataforma::SinkLido;

// A laptop's card as PulseAudio reports it: the analog profile plays on the
// speakers, the headphones are a second port of that sink, and the HDMI
// outputs need another profile.
std::pair<std::vector<SinkLido>, std::vector<PlacaLida>> notebook() {
    SinkLido analogico;
    analogico.base.id = "alsa_output.pci-0000_00_1f.3.analog-stereo";
    analogico.base.descricao = "Speakers";
    analogico.base.nome_amigavel = "Built-in Audio Analog Stereo";
    analogico.base.adaptador = "Built-in Audio Analog Stereo";
    analogico.base.forma = FormaDoDispositivo::AltoFalante;
    analogico.base.escalar = 0.5;
    analogico.base.mudo = false;
    analogico.placa = 0;
    analogico.porta_ativa = "analog-output-speaker";
    analogico.portas = {{"analog-output-speaker", "Speakers", FormaDoDispositivo::AltoFalante, false},
                        {"analog-output-headphones", "Headphones", FormaDoDispositivo::Fone, false},
                        {"analog-output-lineout", "Line Out", FormaDoDispositivo::Desconhecida, true}};
    PlacaLida placa;
    placa.indice = 0;
    placa.nome = "alsa_card.pci-0000_00_1f.3";
    placa.descricao = "Built-in Audio";
    placa.perfil_ativo = "output:analog-stereo+input:analog-stereo";
    placa.perfis = {{"output:analog-stereo+input:analog-stereo", 1, 6565, true},
                    {"output:hdmi-stereo", 1, 5900, true},
                    {"output:hdmi-stereo+input:analog-stereo", 1, 5965, true},
                    {"output:hdmi-surround", 1, 800, true},
                    {"output:hdmi-stereo-extra1", 1, 5700, false},
                    {"input:analog-stereo", 0, 65, true},
                    {"off", 0, 0, true}};
    placa.saidas = {
        {{"analog-output-speaker", "Speakers", FormaDoDispositivo::AltoFalante, false},
         {"output:analog-stereo+input:analog-stereo"}},
        {{"analog-output-headphones", "Headphones", FormaDoDispositivo::Fone, false},
         {"output:analog-stereo+input:analog-stereo"}},
        {{"hdmi-output-0", "HDMI / DisplayPort", FormaDoDispositivo::Tela, false},
         {"output:hdmi-stereo", "output:hdmi-stereo+input:analog-stereo", "output:hdmi-surround"}},
        // Its only profile is unavailable; the next port has nothing plugged in.
        {{"hdmi-output-1", "HDMI / DisplayPort 2", FormaDoDispositivo::Tela, false}, {"output:hdmi-stereo-extra1"}},
        {{"hdmi-output-2", "HDMI / DisplayPort 3", FormaDoDispositivo::Tela, true}, {"output:hdmi-stereo"}},
    };
    return {{analogico}, {placa}};
}

TEST(SaidasDoServidor, OutraPortaEOutroPerfilComoUmPainelDeSom) {
    auto [sinks, placas] = notebook();
    const auto saidas = plataforma::saidas_do_servidor(sinks, placas);
    std::vector<std::string> ids;
    for (const auto& s : saidas) ids.push_back(s.id);
    EXPECT_EQ(ids, (std::vector<std::string>{
                       "alsa_output.pci-0000_00_1f.3.analog-stereo",
                       "alsa_output.pci-0000_00_1f.3.analog-stereo#analog-output-headphones",
                       "alsa_card.pci-0000_00_1f.3@output:hdmi-stereo+input:analog-stereo#hdmi-output-0",
                   }));
    ASSERT_EQ(saidas.size(), 3u);
    EXPECT_EQ(saidas[1].descricao, "Headphones");
    EXPECT_EQ(saidas[1].forma, FormaDoDispositivo::Fone);
    EXPECT_EQ(saidas[1].adaptador, "Built-in Audio Analog Stereo");
    EXPECT_EQ(saidas[2].descricao, "HDMI / DisplayPort");
    EXPECT_EQ(saidas[2].forma, FormaDoDispositivo::Tela);
    EXPECT_EQ(saidas[2].adaptador, "Built-in Audio");
    EXPECT_FALSE(saidas[2].escalar.has_value());

    // With the HDMI profile active, the analog ports come through theirs.
    auto [s2, p2] = notebook();
    p2[0].perfil_ativo = "output:hdmi-stereo";
    s2[0].base.id = "alsa_output.pci-0000_00_1f.3.hdmi-stereo";
    s2[0].porta_ativa = "hdmi-output-0";
    s2[0].portas = {{"hdmi-output-0", "HDMI / DisplayPort", FormaDoDispositivo::Tela, false}};
    ids.clear();
    for (const auto& s : plataforma::saidas_do_servidor(s2, p2)) ids.push_back(s.id);
    EXPECT_EQ(ids, (std::vector<std::string>{
                       "alsa_output.pci-0000_00_1f.3.hdmi-stereo",
                       "alsa_card.pci-0000_00_1f.3@output:analog-stereo+input:analog-stereo#analog-output-speaker",
                       "alsa_card.pci-0000_00_1f.3@output:analog-stereo+input:analog-stereo#analog-output-headphones",
                   }));
    // A server that shows no cards: the sinks and their ports.
    EXPECT_EQ(plataforma::saidas_do_servidor(sinks, {}).size(), 2u);
}

TEST(SaidasDoServidor, IdDeSaidaNomeiaSinkPortaOuPerfil) {
    struct Caso {
        std::string id;
        AlvoDeSaida::Tipo tipo;
        std::string dono, perfil, porta;
    } casos[] = {
        {"null", AlvoDeSaida::Tipo::Sink, "null", "", ""},
        {"alsa_output.x.analog-stereo#analog-output-headphones", AlvoDeSaida::Tipo::Porta,
         "alsa_output.x.analog-stereo", "", "analog-output-headphones"},
        {"alsa_card.x@output:hdmi-stereo+input:analog-stereo#hdmi-output-0", AlvoDeSaida::Tipo::Perfil, "alsa_card.x",
         "output:hdmi-stereo+input:analog-stereo", "hdmi-output-0"},
        // An "@" without a port after it names no profile.
        {"a@b", AlvoDeSaida::Tipo::Sink, "a@b", "", ""},
    };
    for (const auto& c : casos) {
        const AlvoDeSaida a = plataforma::alvo_da_saida(c.id);
        EXPECT_EQ(a.tipo, c.tipo) << c.id;
        EXPECT_EQ(a.dono, c.dono) << c.id;
        EXPECT_EQ(a.perfil, c.perfil) << c.id;
        EXPECT_EQ(a.porta, c.porta) << c.id;
    }
}

// An output that vanished between the list and the click: the failure, and
// the default output stays as it was.
TEST_F(ServidorPulseReal, SaidaQueSumiuFalhaEOPadraoFica) {
    iniciar_servidor();
    const std::string modulo = ::teste::saida_de("pactl load-module module-null-sink sink_name=fones");
    ASSERT_FALSE(modulo.empty());
    FontesDoMixer f;
    SomDoSistema som(plataforma::criar_servidor_pulse(), f);
    const std::string lista = texto(som.volume_saidas());
    EXPECT_NE(lista.find(R"("id":"fones")"), std::string::npos) << lista;
    ::teste::saida_de("pactl unload-module " + modulo.substr(0, modulo.find('\n')));
    EXPECT_EQ(texto(som.volume_saida_definir("fones")), "erro: Saída desconhecida");
    EXPECT_EQ(::teste::saida_de("pactl get-default-sink"), "null\n");

    auto servidor_de_som = plataforma::criar_servidor_pulse();  // outlives the connection it lends
    auto c = servidor_de_som->conectar();
    ASSERT_TRUE(c) << c.erro();
    for (const char* id : {"fones#analog-output-headphones", "alsa_card.sumiu@output:hdmi-stereo#hdmi-output-0"})
        EXPECT_FALSE((*c)->definir_padrao(plataforma::Direcao::Saida, id)) << id;
    EXPECT_EQ(::teste::saida_de("pactl get-default-sink"), "null\n");
}

}  // namespace
}  // namespace trelvo::sistema::teste
