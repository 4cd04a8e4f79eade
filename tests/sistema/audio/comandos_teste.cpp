// The sound commands as the page calls them: the dispatcher reads the
// arguments of the table and the bodies answer from the sound server.
#include <gtest/gtest.h>

#include "nucleo/despacho/resposta_gravada.hpp"
#include "sistema/audio/apoio.hpp"

namespace trelvo::sistema::teste {
namespace {

TEST(ComandosDeSom, ArgumentosDaTabelaChegamAosCorpos) {
    auto s = servidor_comum();
    s->estado.sessoes = {{"alto", sessao(1, 7, 0.5)}};
    FontesDoMixer f;
    f.caminho_do_processo = [](std::uint32_t) { return std::string("/usr/bin/tocador"); };
    nucleo::PoolBloqueante pool{nucleo::PoolBloqueante::Opcoes{1, 4, std::chrono::milliseconds(60000)}};
    nucleo::Despachante d{pool};
    instalar_comandos_som(d, std::make_shared<SomDoSistema>(s, f));

    const auto chamar = [&](const std::string& nome, nucleo::Json args) {
        auto r = std::make_shared<nucleo::teste::RespostaGravada>();
        nucleo::atender_chamada(d, nucleo::ChamadaDespacho{nome, std::move(args), std::nullopt, r});
        EXPECT_TRUE(r->esperar());
        auto i = r->unico();
        return i.tipo == "ok" ? i.valor.dump() : i.tipo + ": " + i.valor.get<std::string>();
    };
    EXPECT_EQ(chamar("volume", nucleo::Json::object()), R"({"nivel":50,"mudo":false})");
    EXPECT_EQ(chamar("volume", {{"microfone", nullptr}}), R"({"nivel":50,"mudo":false})");
    EXPECT_EQ(chamar("volume", {{"microfone", true}}), R"({"nivel":70,"mudo":false})");
    EXPECT_EQ(chamar("volume_definir", {{"nivel", 250}}), R"({"nivel":100,"mudo":false})");
    EXPECT_TRUE(chamar("volume_definir", {{"nivel", 256}})
                    .starts_with("erro: invalid args `nivel` for command `volume_definir`"));
    EXPECT_EQ(chamar("volume_saida_definir", {{"id", "fone"}}),
              R"([{"id":"alto","nome":"Saída alto","adaptador":null,"tipo":"altoFalante","padrao":false},)"
              R"({"id":"fone","nome":"Saída fone","adaptador":null,"tipo":"fone","padrao":true}])");
    EXPECT_NE(chamar("volume_saidas", nucleo::Json::object()).find(R"("tipo":"fone","padrao":true)"),
              std::string::npos);
    EXPECT_EQ(chamar("mixer", nucleo::Json::object()), "[]");  // the default moved to the headphones
    EXPECT_EQ(chamar("volume_saida_definir", {{"id", "alto"}}).find("erro"), std::string::npos);
    EXPECT_EQ(chamar("mixer_definir", {{"pid", 7}, {"mudo", true}}),
              R"([{"pid":7,"nome":"Tocador","icone":null,"nivel":50,"mudo":true}])");
    EXPECT_TRUE(chamar("mixer_definir", {{"nivel", 3}}).starts_with("erro: invalid args `pid`"));
}

}  // namespace
}  // namespace trelvo::sistema::teste
