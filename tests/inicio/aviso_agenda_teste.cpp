#include "app/aviso_agenda.hpp"

#include <gtest/gtest.h>

#include <map>

#include "inicio/apoio.hpp"

using namespace trelvo;

namespace {

class DestinosFalsos final : public DestinosDeAviso {
public:
    std::map<std::string, DestinoAviso> entradas;
    std::vector<std::string> abertos;
    std::string falha;
    std::optional<DestinoAviso> tomar(const std::string& id) override {
        auto it = entradas.find(id);
        if (it == entradas.end()) return std::nullopt;
        auto d = it->second;
        entradas.erase(it);
        return d;
    }
    Status entrar_na_reuniao(const std::string& link) override {
        abertos.push_back(link);
        if (!falha.empty()) return erro(falha);
        return Status::sucesso();
    }
};

const std::string kId = "00112233445566778899aabbccddeeff";
const std::string kEndereco = "velunor-aviso-desktop://aviso/" + kId;
constexpr std::int64_t kAgora = 1'700'000'000'000;

}  // namespace

TEST(AvisoAgenda, Desfechos) {
    struct Caso {
        const char* nome;
        Argumentos args;
        std::optional<DestinoAviso> destino;
        DesfechoAviso desfecho;
        bool abriu;
    } casos[] = {
        {"reunião dentro do prazo", {"t", "--aviso-agenda", kEndereco}, DestinoAviso{"https://m/1", kAgora + 1},
         DesfechoAviso::Terminar, true},
        {"sem link abre a barra", {"t", "--aviso-agenda", kEndereco}, DestinoAviso{std::nullopt, kAgora + 1},
         DesfechoAviso::IniciarNormal, false},
        {"vencido", {"t", "--aviso-agenda", kEndereco}, DestinoAviso{"https://m/1", kAgora}, DesfechoAviso::Terminar,
         false},
        {"id sem entrada", {"t", "--aviso-agenda", kEndereco}, std::nullopt, DesfechoAviso::Terminar, false},
        {"argumentos demais", {"t", "--aviso-agenda", kEndereco, "x"}, DestinoAviso{"https://m/1", kAgora + 1},
         DesfechoAviso::Terminar, false},
        {"endereço malformado", {"t", "--aviso-agenda", kEndereco + "0"}, DestinoAviso{"https://m/1", kAgora + 1},
         DesfechoAviso::Terminar, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        DestinosFalsos d;
        if (c.destino) d.entradas[kId] = *c.destino;
        EXPECT_EQ(modo_aviso_agenda(c.args, d, kAgora), c.desfecho);
        EXPECT_EQ(d.abertos.size(), c.abriu ? 1u : 0u);
    }
}

TEST(AvisoAgenda, LinkRecusadoVaiParaOLog) {
    teste::PastaTemporaria tmp;
    setenv("LOCALAPPDATA", tmp->c_str(), 1);
    DestinosFalsos d;
    d.falha = "link de reunião não reconhecido";
    d.entradas[kId] = {"https://x/1", kAgora + 5};
    EXPECT_EQ(modo_aviso_agenda({"t", "--aviso-agenda", kEndereco}, d, kAgora), DesfechoAviso::Terminar);
    auto log = teste::ler_arquivo(*tmp / "Trelvo" / "trelvo.log");
    EXPECT_NE(log.find("\"nivel\":\"aviso\",\"origem\":\"agenda\""), std::string::npos);
    EXPECT_NE(log.find("falha ao entrar na reunião: link de reunião não reconhecido"), std::string::npos);
}
