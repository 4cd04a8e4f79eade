#include "app/instalador.hpp"

#include <gtest/gtest.h>

#include "ferramentas/apoio.hpp"
#include "plataforma/falsos/barra_tarefas_simulada.hpp"
#include "plataforma/falsos/mensagens_falsas.hpp"
#include "plataforma/falsos/processos_falsos.hpp"

using namespace trelvo;
using namespace trelvo::app;

namespace {

const std::filesystem::path kExe = "/opt/trelvo/trelvo";
const std::filesystem::path kGuardiao = "/opt/trelvo/trelvo-guardiao";

struct Cenario {
    const char* nome;
    std::function<void(trelvo::plataforma::ProcessosFalsos&, plataforma::MensagensFalsas&)> preparar;
    bool sucesso;
    std::vector<std::uint32_t> esperados;  // processes waited for, in order
    std::vector<std::uint32_t> avisados;   // processes sent the close message
    const char* aviso = nullptr;           // what the log says of a copy that holds the hand-off up
};

}  // namespace

TEST(Instalador, EntregaAoInstalador) {
    const Cenario cenarios[] = {
        {"nenhuma outra cópia",
         [](auto& p, auto&) {
             p.por_arquivo[kExe] = {100};
             p.processos[100] = {};
         },
         true,
         {},
         {}},
        {"cópia e guardião fecham",
         [](auto& p, auto&) {
             p.por_arquivo[kExe] = {100, 7};
             p.por_arquivo[kGuardiao] = {8};
             p.processos[7] = {};
             p.processos[8] = {};
         },
         true,
         {7, 8},
         {7}},
        {"cópia ignora o pedido: guardiões nem são esperados",
         [](auto& p, auto&) {
             p.por_arquivo[kExe] = {7};
             p.por_arquivo[kGuardiao] = {8};
             p.processos[7] = {.termina = false};
             p.processos[8] = {};
         },
         false,
         {7},
         {7},
         "a cópia 7 de /opt/trelvo/trelvo não terminou em 10000 ms"},
        {"guardião não termina",
         [](auto& p, auto&) {
             p.por_arquivo[kGuardiao] = {8};
             p.processos[8] = {.termina = false};
         },
         false,
         {8},
         {},
         "a cópia 8 de /opt/trelvo/trelvo-guardiao não terminou em 10000 ms"},
        {"cópia que já saiu conta como feita",
         [](auto& p, auto&) {
             p.por_arquivo[kExe] = {7, 9};
             p.processos[7] = {.abrivel = false, .imagem = false};
             p.processos[9] = {};
         },
         true,
         {9},
         {9}},
        {"cópia viva fora de alcance",
         [](auto& p, auto&) {
             p.por_arquivo[kExe] = {7};
             p.processos[7] = {.abrivel = false, .imagem = true};
         },
         false,
         {},
         {},
         "a cópia 7 de /opt/trelvo/trelvo está fora de alcance"},
        {"cópia de outro usuário: nenhuma é avisada",
         [](auto& p, auto&) {
             p.por_arquivo[kExe] = {7, 9};
             p.processos[7] = {};
             p.processos[9] = {.de_outro_usuario = true};
         },
         false,
         {},
         {},
         "a cópia 9 de /opt/trelvo/trelvo é de outro usuário e está fora de alcance"},
        {"lista de processos falhou", [](auto& p, auto&) { p.falha_na_lista = "sem lista"; }, false, {}, {}},
        {"mensagem não registrada", [](auto&, auto& m) { m.falhar_registro = true; }, false, {}, {}},
        {"sem caminho próprio", [](auto& p, auto&) { p.exe.reset(); }, false, {}, {}},
    };
    for (const auto& c : cenarios) {
        SCOPED_TRACE(c.nome);
        teste::PastaTemporaria tmp;
        setenv("LOCALAPPDATA", tmp->c_str(), 1);
        plataforma::ProcessosFalsos proc;
        plataforma::MensagensFalsas msg;
        c.preparar(proc, msg);
        plataforma::BarraTarefasSimulada::criar(tmp / "barra.json", 0, true, 0);
        plataforma::BarraTarefasSimulada barra(tmp / "barra.json");
        barra::OpcoesBarraWindows op;
        op.barra = &barra;
        op.processos = &proc;
        barra::BarraWindows bw(op);
        EXPECT_EQ(fechar_para_instalador({proc, msg, bw, [] { return false; }}), c.sucesso);
        std::vector<std::uint32_t> esperados;
        for (auto& e : proc.esperas) {
            esperados.push_back(e.pid);
            EXPECT_EQ(e.limite, std::chrono::milliseconds(10000));
        }
        EXPECT_EQ(esperados, c.esperados);
        std::vector<std::uint32_t> avisados;
        for (auto& [pid, m] : msg.postadas) {
            avisados.push_back(pid);
            EXPECT_EQ(m, msg.registrar(kMensagemFecharParaInstalador));
        }
        EXPECT_EQ(avisados, c.avisados);
        const std::string log = teste::ler_arquivo(tmp / "Trelvo" / "trelvo.log");
        if (c.aviso) {
            EXPECT_NE(log.find("\"nivel\":\"aviso\",\"origem\":\"instalador\","), std::string::npos) << log;
            EXPECT_NE(log.find(c.aviso), std::string::npos) << log;
        }
        if (c.sucesso) {
            EXPECT_EQ(log.find("\"origem\":\"instalador\""), std::string::npos) << log;
        }
    }
}

TEST(Instalador, RestauraOEstadoQueSobrouSoSemOutraCopia) {
    for (bool outra : {false, true}) {
        SCOPED_TRACE(outra ? "outra cópia segura a trava" : "nenhuma cópia");
        teste::PastaTemporaria tmp;
        setenv("LOCALAPPDATA", tmp->c_str(), 1);
        plataforma::ProcessosFalsos proc;
        plataforma::MensagensFalsas msg;
        plataforma::BarraTarefasSimulada::criar(tmp / "barra.json", 1, false, 0);
        plataforma::BarraTarefasSimulada barra(tmp / "barra.json");
        const auto estado = tmp / "barra-windows.estado";
        teste::escrever_arquivo(estado, "2");
        barra::OpcoesBarraWindows op;
        op.barra = &barra;
        op.processos = &proc;
        op.caminho_estado = [estado] { return std::optional(estado); };
        barra::BarraWindows bw(op);
        EXPECT_TRUE(fechar_para_instalador({proc, msg, bw, [outra] { return outra; }}));
        auto f = plataforma::BarraTarefasSimulada::ler(tmp / "barra.json");
        EXPECT_EQ(f.visivel, !outra);
        EXPECT_EQ(f.estado, outra ? 1 : 2);
        EXPECT_EQ(std::filesystem::exists(estado), outra);
    }
}
