// Outputs, the output picker and the level of the default speakers and
// microphone, over a fake sound server.
#include <gtest/gtest.h>

#include <functional>

#include "sistema/audio/apoio.hpp"

namespace trelvo::sistema::teste {
namespace {

SomDoSistema som_de(std::shared_ptr<SomFalso> s) { return SomDoSistema(std::move(s), FontesDoMixer{}); }

struct CasoServidor {
    const char* nome;
    std::function<void(SomFalso&)> preparar;
    std::string esperado;
};

TEST(Saidas, ListaDasSaidas) {
    const CasoServidor casos[] = {
        {"nomes, adaptador e tipos",
         [](SomFalso& s) {
             DispositivoDeSom a = dispositivo("a", 0.5, false, FormaDoDispositivo::Fone);
             a.descricao = " Fones ";
             a.nome_amigavel = "Fones (USB)";
             a.adaptador = "Placa USB";
             DispositivoDeSom b = dispositivo("b", 0.5, false, FormaDoDispositivo::Tela);
             b.descricao = "  ";
             b.nome_amigavel = "Monitor HDMI";
             b.adaptador = "Monitor HDMI";
             DispositivoDeSom c = dispositivo("c", 0.5, false, FormaDoDispositivo::Desconhecida);
             c.descricao = "";
             c.nome_amigavel = " \t";
             DispositivoDeSom d = dispositivo("d", 0.5, false, FormaDoDispositivo::Headset);
             d.adaptador = "\n";
             s.estado.saidas = {a, b, c, d};
             s.estado.saida_padrao = "b";
         },
         R"([{"id":"a","nome":" Fones ","adaptador":"Placa USB","tipo":"fone","padrao":false},)"
         R"({"id":"b","nome":"Monitor HDMI","adaptador":null,"tipo":"tela","padrao":true},)"
         R"({"id":"c","nome":"c","adaptador":null,"tipo":"altoFalante","padrao":false},)"
         R"({"id":"d","nome":"Saída d","adaptador":null,"tipo":"fone","padrao":false}])"},
        {"sem saída padrão", [](SomFalso& s) { s.estado.saida_padrao.reset(); },
         R"([{"id":"alto","nome":"Saída alto","adaptador":null,"tipo":"altoFalante","padrao":false},)"
         R"({"id":"fone","nome":"Saída fone","adaptador":null,"tipo":"fone","padrao":false}])"},
        {"a saída padrão não se lê", [](SomFalso& s) { s.falhas["padrao"] = "Timeout"; },
         R"([{"id":"alto","nome":"Saída alto","adaptador":null,"tipo":"altoFalante","padrao":false},)"
         R"({"id":"fone","nome":"Saída fone","adaptador":null,"tipo":"fone","padrao":false}])"},
        {"a saída padrão some no meio da chamada",
         [](SomFalso& s) {
             s.antes = [](const std::string& op, SomFalso::Estado& e) {
                 if (op == "dispositivos") e.saidas.erase(e.saidas.begin());
             };
         },
         R"([{"id":"fone","nome":"Saída fone","adaptador":null,"tipo":"fone","padrao":false}])"},
        {"nenhuma saída", [](SomFalso& s) { s.estado = {}; }, "[]"},
        {"a lista não se lê", [](SomFalso& s) { s.falhas["dispositivos"] = "Erro de protocolo"; },
         "erro: Erro de protocolo"},
        {"sem servidor",
         [](SomFalso& s) {
             s.erro_ao_conectar =
                 nucleo::erro("servidor de som indisponível: Connection refused", nucleo::TipoDeErro::indisponivel);
         },
         "erro (indisponivel): servidor de som indisponível: Connection refused"},
    };
    for (const auto& c : casos) {
        auto s = servidor_comum();
        c.preparar(*s);
        EXPECT_EQ(texto(som_de(s).volume_saidas()), c.esperado) << c.nome;
    }
}

TEST(Saidas, TrocaDaSaidaPadrao) {
    struct Caso {
        const char* nome;
        std::string id;
        std::function<void(SomFalso&)> preparar;
        std::string esperado;
        std::vector<std::string> mudancas;
    };
    const std::string depois =
        R"([{"id":"alto","nome":"Saída alto","adaptador":null,"tipo":"altoFalante","padrao":false},)"
        R"({"id":"fone","nome":"Saída fone","adaptador":null,"tipo":"fone","padrao":true}])";
    const Caso casos[] = {
        {"outra saída", "fone", [](SomFalso&) {}, depois, {"definir_padrao saida fone"}},
        {"id que não está na lista", "hdmi", [](SomFalso&) {}, "erro: Saída desconhecida", {}},
        {"o monitor não é saída", "alto.monitor", [](SomFalso&) {}, "erro: Saída desconhecida", {}},
        {"o servidor recusa",
         "fone",
         [](SomFalso& s) { s.falhas["definir_padrao"] = "Acesso negado"; },
         "erro: Acesso negado",
         {"definir_padrao saida fone"}},
        {"a lista não se lê",
         "fone",
         [](SomFalso& s) { s.falhas["dispositivos"] = "Erro de protocolo"; },
         "erro: Erro de protocolo",
         {}},
        {"a saída some entre a lista e a troca",
         "fone",
         [](SomFalso& s) {
             s.antes = [](const std::string& op, SomFalso::Estado& e) {
                 if (op == "definir_padrao") e.saidas.pop_back();
             };
         },
         R"([{"id":"alto","nome":"Saída alto","adaptador":null,"tipo":"altoFalante","padrao":false}])",
         {"definir_padrao saida fone"}},
    };
    for (const auto& c : casos) {
        auto s = servidor_comum();
        c.preparar(*s);
        EXPECT_EQ(texto(som_de(s).volume_saida_definir(c.id)), c.esperado) << c.nome;
        EXPECT_EQ(s->mudancas_feitas(), c.mudancas) << c.nome;
    }
}

TEST(Saidas, LeituraDoVolume) {
    struct Caso {
        const char* nome;
        bool microfone;
        std::function<void(SomFalso&)> preparar;
        std::string esperado;
    };
    const auto nivel = [](double v) { return [v](SomFalso& s) { s.achar(Direcao::Saida, "alto")->escalar = v; }; };
    const Caso casos[] = {
        {"alto-falantes", false, [](SomFalso&) {}, R"({"nivel":50,"mudo":false})"},
        {"0,996 lê 100", false, nivel(0.996), R"({"nivel":100,"mudo":false})"},
        {"0,004 lê 0", false, nivel(0.004), R"({"nivel":0,"mudo":false})"},
        {"meio ponto sobe", false, nivel(0.625), R"({"nivel":63,"mudo":false})"},
        {"acima de 100 %", false, nivel(1.5), R"({"nivel":100,"mudo":false})"},
        {"mudo", false, [](SomFalso& s) { s.achar(Direcao::Saida, "alto")->mudo = true; },
         R"({"nivel":50,"mudo":true})"},
        {"mudo ilegível", false, [](SomFalso& s) { s.achar(Direcao::Saida, "alto")->mudo.reset(); },
         R"({"nivel":50,"mudo":false})"},
        {"nível ilegível", false, [](SomFalso& s) { s.achar(Direcao::Saida, "alto")->escalar.reset(); },
         "erro: o servidor de som não informou o volume"},
        {"sem saída padrão", false, [](SomFalso& s) { s.estado.saida_padrao.reset(); },
         "erro (ausente): Nenhuma saída de som"},
        {"o padrão não se lê", false, [](SomFalso& s) { s.falhas["padrao"] = "x"; },
         "erro (ausente): Nenhuma saída de som"},
        {"a saída padrão some no meio", false,
         [](SomFalso& s) {
             s.antes = [](const std::string& op, SomFalso::Estado& e) {
                 if (op == "dispositivo") e.saidas.clear();
             };
         },
         "erro (ausente): Nenhuma saída de som"},
        {"o dispositivo não se lê", false, [](SomFalso& s) { s.falhas["dispositivo"] = "Erro de protocolo"; },
         "erro: Erro de protocolo"},
        {"microfone", true, [](SomFalso&) {}, R"({"nivel":70,"mudo":false})"},
        {"sem microfone", true, [](SomFalso& s) { s.estado.entrada_padrao.reset(); },
         "erro (ausente): Nenhum microfone"},
        {"o padrão de captura é um monitor", true, [](SomFalso& s) { s.estado.entrada_padrao = "alto.monitor"; },
         "erro (ausente): Nenhum microfone"},
        {"sem servidor", false,
         [](SomFalso& s) { s.erro_ao_conectar = nucleo::erro("o servidor de som não respondeu"); },
         "erro: o servidor de som não respondeu"},
    };
    for (const auto& c : casos) {
        auto s = servidor_comum();
        c.preparar(*s);
        EXPECT_EQ(texto(som_de(s).volume(c.microfone)), c.esperado) << c.nome;
    }
}

TEST(Saidas, MudancaDoVolume) {
    struct Caso {
        const char* nome;
        bool microfone;
        std::optional<std::uint8_t> nivel;
        std::optional<bool> mudo;
        bool mudo_antes;
        std::function<void(SomFalso&)> preparar;
        std::string esperado;
        std::vector<std::string> mudancas;
    };
    const auto nada = [](SomFalso&) {};
    const Caso casos[] = {
        {"nível 0 não tira o mudo",
         false,
         0,
         {},
         true,
         nada,
         R"({"nivel":0,"mudo":true})",
         {"definir_volume saida alto 0.00"}},
        {"nível 30 tira o mudo",
         false,
         30,
         {},
         true,
         nada,
         R"({"nivel":30,"mudo":false})",
         {"definir_volume saida alto 0.30", "definir_mudo saida alto false"}},
        {"nível 30 e mudo",
         false,
         30,
         true,
         false,
         nada,
         R"({"nivel":30,"mudo":true})",
         {"definir_volume saida alto 0.30", "definir_mudo saida alto true"}},
        {"nível 0 e mudo falso",
         false,
         0,
         false,
         true,
         nada,
         R"({"nivel":0,"mudo":false})",
         {"definir_volume saida alto 0.00", "definir_mudo saida alto false"}},
        {"250 vale 100",
         false,
         250,
         {},
         false,
         nada,
         R"({"nivel":100,"mudo":false})",
         {"definir_volume saida alto 1.00", "definir_mudo saida alto false"}},
        {"sem argumentos nada muda", false, {}, {}, true, nada, R"({"nivel":50,"mudo":true})", {}},
        {"só o microfone",
         true,
         {},
         true,
         false,
         nada,
         R"({"nivel":70,"mudo":true})",
         {"definir_mudo entrada mic true"}},
        {"o nível é recusado: o mudo fica",
         false,
         30,
         false,
         true,
         [](SomFalso& s) { s.falhas["definir_volume"] = "Acesso negado"; },
         "erro: Acesso negado",
         {"definir_volume saida alto 0.30"}},
        {"tirar o mudo falha: a leitura mostra a verdade",
         false,
         30,
         {},
         true,
         [](SomFalso& s) { s.falhas["definir_mudo"] = "Acesso negado"; },
         R"({"nivel":30,"mudo":true})",
         {"definir_volume saida alto 0.30", "definir_mudo saida alto false"}},
        {"o mudo pedido falha",
         false,
         {},
         true,
         false,
         [](SomFalso& s) { s.falhas["definir_mudo"] = "Acesso negado"; },
         "erro: Acesso negado",
         {"definir_mudo saida alto true"}},
        {"a saída some depois do nível",
         false,
         40,
         {},
         false,
         [](SomFalso& s) {
             s.antes = [](const std::string& op, SomFalso::Estado& e) {
                 if (op == "definir_mudo") e.saidas.erase(e.saidas.begin());
             };
         },
         "erro (ausente): Nenhuma saída de som",
         {"definir_volume saida alto 0.40", "definir_mudo saida alto false"}},
        {"sem microfone nada muda",
         true,
         30,
         {},
         false,
         [](SomFalso& s) { s.estado.entrada_padrao.reset(); },
         "erro (ausente): Nenhum microfone",
         {}},
    };
    for (const auto& c : casos) {
        auto s = servidor_comum();
        s->achar(c.microfone ? Direcao::Entrada : Direcao::Saida, c.microfone ? "mic" : "alto")->mudo = c.mudo_antes;
        c.preparar(*s);
        EXPECT_EQ(texto(som_de(s).volume_definir(c.microfone, c.nivel, c.mudo)), c.esperado) << c.nome;
        EXPECT_EQ(s->mudancas_feitas(), c.mudancas) << c.nome;
    }
}

}  // namespace
}  // namespace trelvo::sistema::teste
