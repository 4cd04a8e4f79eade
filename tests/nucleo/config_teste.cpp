#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <future>
#include <set>

#include "nucleo/config.hpp"
#include "nucleo/utilidades.hpp"
#include "pasta_de_teste.hpp"

using namespace trelvo;
using namespace trelvo::nucleo;
using trelvo::nucleo::teste::PastaDeDados;
namespace fs = std::filesystem;

namespace {

const char* kPadraoBonito = R"({
  "consentimentoRespondido": false,
  "boasVindasConcluida": false,
  "barraWindows": "manter",
  "posicao": "topo",
  "formato": "total",
  "tamanho": "media",
  "tema": "sistema",
  "corDestaque": "windows",
  "idioma": "sistema",
  "vidro": true,
  "widgets": [
    "midia",
    "agenda",
    "ia-claude",
    "ia-codex",
    "desempenho",
    "volume",
    "clima",
    "relogio"
  ],
  "ordemApps": [],
  "cidade": {
    "nome": "São Paulo",
    "latitude": -23.5329,
    "longitude": -46.6395,
    "pais": "BR",
    "regiao": "",
    "uf": "SP"
  },
  "iniciarComWindows": false,
  "opcoesWidgets": {},
  "esconderModo": "nunca",
  "gruposApps": [],
  "fixadosSoltos": [],
  "fixadosOcultos": []
})";

Configuracao config_completa() {
    Configuracao c;
    c.consentimentoRespondido = true;
    c.boasVindasConcluida.reset();
    c.widgetsIniciaisAutomaticos = true;
    c.larguraMonitorBoasVindas = 1536.5;
    c.barraWindows = ModoBarraWindows::Oculta;
    c.posicao = PosicaoBarra::Base;
    c.formato = FormatoBarra::Pilula;
    c.tamanho = TamanhoBarra::Grande;
    c.tema = Tema::Escuro;
    c.corDestaque = CorDestaque::Trelvo;
    c.idioma = IdiomaConfig::En;
    c.vidro = false;
    c.widgets = {"relogio", "clima"};
    c.ordemApps = {"a", "b"};
    c.cidade = Cidade{"Lisboa", 38.7223, -9.1393, "PT", "Lisboa", ""};
    c.iniciarComWindows = true;
    c.opcoesWidgets["relogio"] = Json::parse(R"({"z":1,"a":[true,null]})");
    c.opcoesWidgets["clima"] = Json::parse(R"({"unidade":"c"})");
    c.opcoesWidgets["Zeta"] = nullptr;
    c.esconderModo = ModoEsconder::Cobrindo;
    c.gruposApps = {GrupoApps{"g1", "Dev \"1\"\t", {"code", "term"}}};
    c.fixadosSoltos = {FixadoSolto{"Notas", "C:\\x\\n.lnk", "C:\\n.exe", ""}};
    c.fixadosOcultos = {"C:\\y.lnk"};
    return c;
}

}  // namespace

TEST(ConfigEscrita, FormasBonitaECompacta) {
    EXPECT_EQ(config_para_json_bonito(config_padrao()), kPadraoBonito);
    EXPECT_EQ(config_para_json(config_padrao()),
              R"({"consentimentoRespondido":false,"boasVindasConcluida":false,"barraWindows":"manter",)"
              R"("posicao":"topo","formato":"total","tamanho":"media","tema":"sistema","corDestaque":"windows",)"
              R"("idioma":"sistema","vidro":true,"widgets":["midia","agenda","ia-claude","ia-codex","desempenho",)"
              R"("volume","clima","relogio"],"ordemApps":[],"cidade":{"nome":"São Paulo","latitude":-23.5329,)"
              R"("longitude":-46.6395,"pais":"BR","regiao":"","uf":"SP"},"iniciarComWindows":false,)"
              R"("opcoesWidgets":{},"esconderModo":"nunca","gruposApps":[],"fixadosSoltos":[],"fixadosOcultos":[]})");

    // Nested options, groups and pins in the pretty form.
    Configuracao cheia;
    cheia.larguraMonitorBoasVindas = 1280;
    cheia.widgetsIniciaisAutomaticos = true;
    cheia.cidade = Cidade{"Lisboa", 38.7223, -9.1393, "PT", "Lisboa", ""};
    cheia.opcoesWidgets["relogio"] = Json::parse(R"({"z":1,"a":[true,null],"b":{}})");
    cheia.gruposApps = {GrupoApps{"g1", "Dev", {"code", "term"}}, GrupoApps{"g2", "Vazio", {}}};
    cheia.fixadosSoltos = {FixadoSolto{"Notas", "C:\\x\\n.lnk", "C:\\n.exe", ""}};
    EXPECT_EQ(config_para_json_bonito(cheia), R"({
  "consentimentoRespondido": false,
  "boasVindasConcluida": false,
  "widgetsIniciaisAutomaticos": true,
  "larguraMonitorBoasVindas": 1280.0,
  "barraWindows": "manter",
  "posicao": "topo",
  "formato": "total",
  "tamanho": "media",
  "tema": "sistema",
  "corDestaque": "windows",
  "idioma": "sistema",
  "vidro": true,
  "widgets": [
    "midia",
    "agenda",
    "ia-claude",
    "ia-codex",
    "desempenho",
    "volume",
    "clima",
    "relogio"
  ],
  "ordemApps": [],
  "cidade": {
    "nome": "Lisboa",
    "latitude": 38.7223,
    "longitude": -9.1393,
    "pais": "PT",
    "regiao": "Lisboa"
  },
  "iniciarComWindows": false,
  "opcoesWidgets": {
    "relogio": {
      "z": 1,
      "a": [
        true,
        null
      ],
      "b": {}
    }
  },
  "esconderModo": "nunca",
  "gruposApps": [
    {
      "id": "g1",
      "nome": "Dev",
      "membros": [
        "code",
        "term"
      ]
    },
    {
      "id": "g2",
      "nome": "Vazio",
      "membros": []
    }
  ],
  "fixadosSoltos": [
    {
      "nome": "Notas",
      "atalho": "C:\\x\\n.lnk",
      "alvo": "C:\\n.exe",
      "app": ""
    }
  ],
  "fixadosOcultos": []
})");

    EXPECT_EQ(config_para_json(config_completa()),
              R"({"consentimentoRespondido":true,"boasVindasConcluida":null,"widgetsIniciaisAutomaticos":true,)"
              R"("larguraMonitorBoasVindas":1536.5,"barraWindows":"oculta","posicao":"base","formato":"pilula",)"
              R"("tamanho":"grande","tema":"escuro","corDestaque":"trelvo","idioma":"en","vidro":false,)"
              R"("widgets":["relogio","clima"],"ordemApps":["a","b"],)"
              R"("cidade":{"nome":"Lisboa","latitude":38.7223,"longitude":-9.1393,"pais":"PT","regiao":"Lisboa"},)"
              R"("iniciarComWindows":true,"opcoesWidgets":{"Zeta":null,"clima":{"unidade":"c"},)"
              R"("relogio":{"z":1,"a":[true,null]}},"esconderModo":"cobrindo",)"
              R"("gruposApps":[{"id":"g1","nome":"Dev \"1\"\t","membros":["code","term"]}],)"
              R"("fixadosSoltos":[{"nome":"Notas","atalho":"C:\\x\\n.lnk","alvo":"C:\\n.exe","app":""}],)"
              R"("fixadosOcultos":["C:\\y.lnk"]})");

    // Both forms read back to the record, except what is never read back.
    Configuracao esperado = config_completa();
    esperado.larguraMonitorBoasVindas.reset();
    for (const auto& texto : {config_para_json(config_completa()), config_para_json_bonito(config_completa())}) {
        auto lido = config_de_json(texto);
        ASSERT_TRUE(lido.ok()) << lido.erro();
        EXPECT_EQ(*lido, esperado);
    }
    // A width that is not a finite number is written as null.
    Configuracao c;
    c.larguraMonitorBoasVindas = std::numeric_limits<double>::infinity();
    EXPECT_NE(config_para_json(c).find("\"larguraMonitorBoasVindas\":null"), std::string::npos);
}

TEST(ConfigLeitura, RegrasDeLeitura) {
    struct Caso {
        std::string texto;
        std::function<void(const Configuracao&)> conferir;
    };
    const Caso casos[] = {
        {"{}",
         [](const Configuracao& c) {
             Configuracao e = config_padrao();
             e.boasVindasConcluida.reset();
             EXPECT_EQ(c, e);
         }},
        {R"({"cidade":{}})",
         [](const Configuracao& c) {
             EXPECT_EQ(c.cidade, (Cidade{"São Paulo", -23.5329, -46.6395, "BR", "", ""}));
             EXPECT_EQ(config_para_json(c).find("\"uf\""), std::string::npos);
         }},
        {R"({"widgets":[]})", [](const Configuracao& c) { EXPECT_EQ(c.cidade.uf, "SP"); }},
        {R"({"cidade":{"nome":"Porto","latitude":41,"longitude":-8.61,"pais":"PT","outra":[1]}})",
         [](const Configuracao& c) {
             EXPECT_EQ(c.cidade, (Cidade{"Porto", 41.0, -8.61, "PT", "", ""}));
             EXPECT_NE(config_para_json(c).find(R"("pais":"PT","regiao":""})"), std::string::npos);
         }},
        {R"({"esconderSozinha":true})", [](const Configuracao& c) { EXPECT_EQ(c.esconderModo, ModoEsconder::Sempre); }},
        {R"({"esconderModo":null,"esconderSozinha":true})",
         [](const Configuracao& c) { EXPECT_EQ(c.esconderModo, ModoEsconder::Sempre); }},
        {R"({"esconderSozinha":true,"esconderModo":"cobrindo"})",
         [](const Configuracao& c) { EXPECT_EQ(c.esconderModo, ModoEsconder::Cobrindo); }},
        {R"({"esconderSozinha":false})", [](const Configuracao& c) { EXPECT_EQ(c.esconderModo, ModoEsconder::Nunca); }},
        {R"({"larguraMonitorBoasVindas":1920,"widgetsIniciaisAutomaticos":true})",
         [](const Configuracao& c) {
             EXPECT_FALSE(c.larguraMonitorBoasVindas);
             EXPECT_EQ(config_para_json_bonito(c).find("largura"), std::string::npos);
         }},
        {R"({"opcoesWidgets":{"clima":{"b":1,"a":2,"b":3},"clima":{"x":1,"y":2,"x":3},"agenda":null}})",
         [](const Configuracao& c) {
             EXPECT_EQ(json_compacto(c.opcoesWidgets.at("clima")), R"({"x":3,"y":2})");
             EXPECT_TRUE(c.opcoesWidgets.at("agenda").is_null());
         }},
        {"{\"tema\":\"claro\"}\r\n\n\t ", [](const Configuracao& c) { EXPECT_EQ(c.tema, Tema::Claro); }},
        {R"({"futuro":{"a":1,"a":[null]},"futuro2":null,"boasVindasConcluida":null})",
         [](const Configuracao& c) { EXPECT_FALSE(c.boasVindasConcluida); }},
        {R"({"gruposApps":[{"membros":[],"nome":"n","id":"i","cor":"azul"}],"fixadosOcultos":["x"]})",
         [](const Configuracao& c) {
             EXPECT_EQ(c.gruposApps, (std::vector<GrupoApps>{{"i", "n", {}}}));
             EXPECT_EQ(c.fixadosOcultos, std::vector<std::string>{"x"});
         }},
    };
    for (const auto& c : casos) {
        auto r = config_de_json(c.texto);
        ASSERT_TRUE(r.ok()) << c.texto << " -> " << r.erro();
        c.conferir(*r);
        // The parsed-value reader agrees with the text reader.
        auto recebida = ler_config_recebida(ler_json(c.texto, {.duplicadas_sao_erro = false}).valor());
        ASSERT_TRUE(recebida.ok()) << recebida.erro();
        EXPECT_EQ(*recebida, *r) << c.texto;
    }
}

TEST(ConfigLeitura, TextosIlegiveis) {
    struct Caso {
        std::string texto;
        std::string erro_contem;
    };
    std::string fundo(125, '[');
    fundo += std::string(125, ']');
    std::string fundo_demais(126, '[');
    fundo_demais += std::string(126, ']');
    const Caso casos[] = {
        {R"({"tamanho":"enorme"})",
         R"(valor "enorme" inválido em "tamanho": esperava um de "pequena", "media", "grande")"},
        {"{\n  \"tema\": \"Sistema\"\n}", "na linha 2, coluna 11"},
        {R"({"barraWindows":null})", "barraWindows"},
        {R"({"vidro":"true"})", "vidro"},
        {R"({"widgets":null})", "widgets"},
        {R"({"widgets":["a",1]})", "widgets"},
        {R"({"esconderSozinha":null})", "esconderSozinha"},
        {R"({"esconderModo":"Nunca"})", "esconderModo"},
        {R"({"consentimentoRespondido":null})", "consentimentoRespondido"},
        {R"({"cidade":{"latitude":"1"}})", "latitude"},
        {R"({"cidade":null})", "cidade"},
        {R"({"opcoesWidgets":[]})", "opcoesWidgets"},
        {R"({"gruposApps":[{"id":"g","nome":"n"}]})", "campo ausente \"membros\" na linha 1, coluna 16"},
        {R"({"fixadosSoltos":[{"nome":"n","atalho":"a","alvo":"b"}]})", "campo ausente \"app\""},
        {R"({"fixadosSoltos":[{"nome":"n","atalho":"a","alvo":"b","app":null}]})", "\"app\""},
        {"{\"tema\":\"claro\",\n\"tema\":\"escuro\"}", "campo duplicado \"tema\" na linha 2, coluna 1"},
        {R"({"esconderSozinha":true,"esconderSozinha":true})", "campo duplicado \"esconderSozinha\""},
        {R"({"cidade":{"uf":"RJ","uf":"SP"}})", "campo duplicado \"uf\""},
        {R"({"gruposApps":[{"id":"a","id":"b","nome":"n","membros":[]}]})", "campo duplicado \"id\""},
        {R"({"tema":"claro"} x)", "na linha 1, coluna 18"},
        {R"({"tema":"claro"}{})", "linha 1"},
        {"", "linha 1"},
        {" \n\t", "linha 2"},
        {"\xEF\xBB\xBF{}", "linha 1"},
        {"[]", "a configuração deve ser um objeto JSON"},
        {"null", "objeto"},
        {R"({"opcoesWidgets":{"x":)" + fundo_demais + "}}", "aninhamento profundo demais"},
    };
    for (const auto& c : casos) {
        auto r = config_de_json(c.texto);
        ASSERT_FALSE(r.ok()) << c.texto;
        EXPECT_NE(r.erro().find(c.erro_contem), std::string::npos) << c.texto << " -> " << r.erro();
    }
    // 127 levels, the record's own object counting as the first, still read.
    EXPECT_TRUE(config_de_json(R"({"opcoesWidgets":{"x":)" + fundo + "}}").ok());
    // The parsed-value reader refuses the same faults, without positions.
    auto r = ler_config_recebida(Json::parse(R"({"tema":"Sistema"})"));
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.erro(), R"(valor "Sistema" inválido em "tema": esperava um de "sistema", "claro", "escuro")");
}

TEST(ConfigNormalizacao, EstadoDasBoasVindas) {
    struct Caso {
        std::string texto;
        bool boas_vindas;
        bool automaticos;
    };
    const Caso casos[] = {
        {"{}", false, true},
        {R"({"widgets":["relogio"]})", false, false},
        {R"({"widgets":["relogio"],"widgetsIniciaisAutomaticos":true})", false, true},
        {R"({"consentimentoRespondido":true,"widgetsIniciaisAutomaticos":true})", true, false},
        {R"({"boasVindasConcluida":true,"widgetsIniciaisAutomaticos":true})", true, false},
        {R"({"boasVindasConcluida":false,"widgetsIniciaisAutomaticos":true,"widgets":[]})", false, true},
        {R"({"boasVindasConcluida":false})", false, false},
    };
    for (const auto& c : casos) {
        auto r = config_de_json(c.texto);
        ASSERT_TRUE(r.ok()) << r.erro();
        normalizar_config(*r);
        EXPECT_EQ(r->boasVindasConcluida, std::optional<bool>(c.boas_vindas)) << c.texto;
        EXPECT_EQ(r->widgetsIniciaisAutomaticos, c.automaticos) << c.texto;
    }
}

TEST(ConfigNormalizacao, MigracaoDoWidgetIa) {
    struct Caso {
        std::vector<std::string> widgets;
        std::string opcoes;
        std::vector<std::string> widgets_depois;
        std::string opcoes_depois;
    };
    const Caso casos[] = {
        {{"relogio", "ia", "clima", "relogio"}, "{}", {"relogio", "ia-claude", "ia-codex", "clima"}, "{}"},
        {{"ia-codex", "ia"}, "{}", {"ia-codex", "ia-claude"}, "{}"},
        {{"clima", "clima", "relogio"},
         R"({"ia":{"p":1},"ia-codex":{"q":2}})",
         {"clima", "relogio"},
         R"({"ia-claude":{"p":1},"ia-codex":{"q":2}})"},
        {{"ia"}, R"({"ia":null})", {"ia-claude", "ia-codex"}, R"({"ia-claude":null,"ia-codex":null})"},
        // Untouched without "ia" anywhere, repeats included.
        {{"clima", "clima"}, R"({"ia-claude":1})", {"clima", "clima"}, R"({"ia-claude":1})"},
    };
    for (const auto& c : casos) {
        Configuracao cfg;
        cfg.widgets = c.widgets;
        const Json opcoes_antes = Json::parse(c.opcoes);
        for (const auto& [k, v] : opcoes_antes.items()) cfg.opcoesWidgets[k] = v;
        migrar_widget_ia(cfg);
        EXPECT_EQ(cfg.widgets, c.widgets_depois);
        Json opcoes = Json::object();
        for (const auto& [k, v] : cfg.opcoesWidgets) opcoes[k] = v;
        EXPECT_EQ(json_compacto(opcoes), c.opcoes_depois);
    }
}

TEST(ConfigNormalizacao, AjustesDasBoasVindas) {
    auto a = ler_ajustes_boas_vindas(Json::parse(
        R"({"posicao":"base","tamanho":null,"cidade":{"nome":"Recife"},"widgetsSugeridos":["clima"],"extra":1})"));
    ASSERT_TRUE(a.ok()) << a.erro();
    EXPECT_EQ(a->posicao, PosicaoBarra::Base);
    EXPECT_FALSE(a->tamanho);
    EXPECT_FALSE(a->barraWindows);
    EXPECT_EQ(a->cidade->nome, "Recife");
    EXPECT_EQ(a->cidade->uf, "");
    EXPECT_EQ(a->widgetsSugeridos, std::vector<std::string>{"clima"});
    EXPECT_FALSE(a->concluir);

    for (const char* ruim : {R"({"concluir":null})", R"({"posicao":"meio"})", R"([])", R"({"widgetsSugeridos":"x"})"})
        EXPECT_FALSE(ler_ajustes_boas_vindas(Json::parse(ruim)).ok()) << ruim;
    EXPECT_FALSE(ler_ajustes_boas_vindas_texto(R"({"concluir":true,"concluir":false})").ok());
    EXPECT_TRUE(ler_ajustes_boas_vindas_texto(R"({"concluir":true})")->concluir);
}

// ------------------------------------------------------------ config.json on disk

class ConfigArquivo : public ::testing::Test {
protected:
    PastaDeDados pasta;
    fs::path config() const { return pasta.dados() / "config.json"; }
    fs::path corrompido() const { return pasta.dados() / "config.json.corrompido"; }
    std::string log() const { return nucleo::teste::ler(pasta.dados() / "trelvo.log"); }
};

TEST_F(ConfigArquivo, SemArquivoUsaOPadraoSemGravarNada) {
    Configuracao c = carregar_config();
    Configuracao e = config_padrao();
    e.widgetsIniciaisAutomaticos = true;
    EXPECT_EQ(c, e);
    EXPECT_FALSE(fs::exists(pasta.dados()));

    // The first save creates the folder and the file, with nothing left beside it.
    ASSERT_TRUE(gravar_config(c).ok());
    EXPECT_EQ(nucleo::teste::ler(config()), config_para_json_bonito(c));
    ASSERT_TRUE(gravar_config(config_completa()).ok());
    EXPECT_EQ(nucleo::teste::nomes_em(pasta.dados()), std::vector<std::string>{"config.json"});
    EXPECT_EQ(carregar_config().widgets, config_completa().widgets);
}

TEST_F(ConfigArquivo, CamposInvalidosTomamOPadraoEOsBonsFicam) {
    // The good part of every case: language, widgets, city and hide mode.
    const std::string bons =
        R"("consentimentoRespondido":true,"idioma":"en","widgets":["clima"],)"
        R"("cidade":{"nome":"Recife","latitude":-8.05,"longitude":-34.9,"pais":"BR","regiao":"PE"},)"
        R"("esconderModo":"sempre")";
    struct Caso {
        const char* nome;
        std::string ruins;
        std::vector<std::string> campos;
    };
    const std::vector<Caso> casos{
        {"tipo errado", R"("tamanho":7)", {"tamanho"}},
        {"texto desconhecido", R"("tema":"Sistema","posicao":"meio")", {"tema", "posicao"}},
        {"dentro de um objeto", R"("gruposApps":[{"id":"g","nome":1,"membros":[]}])", {"gruposApps"}},
        {"lista com um item errado", R"("ordemApps":["a",2])", {"ordemApps"}},
        {"chave repetida", R"("tamanho":"grande","tamanho":"pequena")", {"tamanho"}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        fs::remove_all(pasta.dados());
        const std::string texto = "{" + caso.ruins + "," + bons + "}";
        nucleo::teste::escrever(config(), texto);

        DesfechoCarga d;
        const Configuracao c = carregar_config(d);
        EXPECT_EQ(c.idioma, IdiomaConfig::En);
        EXPECT_EQ(c.widgets, std::vector<std::string>{"clima"});
        EXPECT_EQ(c.cidade.nome, "Recife");
        EXPECT_EQ(c.esconderModo, ModoEsconder::Sempre);
        EXPECT_EQ(c.boasVindasConcluida, std::optional<bool>(true));
        EXPECT_EQ(c.tamanho, TamanhoBarra::Media);
        EXPECT_EQ(c.tema, Tema::Sistema);
        EXPECT_EQ(c.posicao, PosicaoBarra::Topo);
        EXPECT_TRUE(c.gruposApps.empty());
        EXPECT_TRUE(c.ordemApps.empty());
        EXPECT_EQ(d.camposInvalidos, caso.campos);
        EXPECT_FALSE(d.ilegivel);

        // The user's file is kept whole; the record as read takes its place.
        ASSERT_EQ(d.copia, std::optional<fs::path>(corrompido()));
        EXPECT_EQ(nucleo::teste::ler(corrompido()), texto);
        EXPECT_EQ(nucleo::teste::ler(config()), config_para_json_bonito(c));
        DesfechoCarga de_novo;
        EXPECT_EQ(carregar_config(de_novo), c);
        EXPECT_TRUE(de_novo.camposInvalidos.empty());
        EXPECT_FALSE(de_novo.copia);

        std::string nomes;
        for (const auto& campo : caso.campos) nomes += (nomes.empty() ? "" : ", ") + ("\\\"" + campo + "\\\"");
        EXPECT_NE(log().find("config.json com campos inválidos, usando o padrão neles: " + nomes), std::string::npos)
            << log();
    }
}

TEST_F(ConfigArquivo, ArquivoIlegivelVaiParaOLadoEOPadraoOSubstitui) {
    const std::string bom = "\xEF\xBB\xBF";
    const std::vector<std::pair<const char*, std::string>> casos{
        {"cortado", R"({"idioma":"en","widgets":["clima")"},
        {"não é JSON", "idioma = en"},
        {"não é um objeto", R"(["idioma","en"])"},
        {"vazio", ""},
        {"só a marca", bom},
        {"texto depois do objeto", bom + "{} x"},
        {"maior que o limite", R"({"x":")" + std::string(kMaiorConfig, 'a') + R"("})"},
    };
    for (const auto& [nome, conteudo] : casos) {
        SCOPED_TRACE(nome);
        fs::remove_all(pasta.dados());
        nucleo::teste::escrever(config(), conteudo);
        DesfechoCarga d;
        EXPECT_EQ(carregar_config(d), config_padrao());
        EXPECT_TRUE(d.ilegivel);
        EXPECT_EQ(d.copia, std::optional<fs::path>(corrompido()));
        EXPECT_EQ(nucleo::teste::ler(corrompido()), conteudo);
        EXPECT_EQ(nucleo::teste::ler(config()), kPadraoBonito);
        EXPECT_NE(log().find(R"("nivel":"aviso","origem":"config",)"), std::string::npos);
        EXPECT_NE(log().find("config.json ilegível, usando o padrão: "), std::string::npos);
    }
    EXPECT_NE(log().find("config.json ilegível, usando o padrão: maior que 8 MiB"), std::string::npos);
}

TEST_F(ConfigArquivo, PartidasRuinsSeguidasGuardamCadaCopia) {
    std::vector<fs::path> copias;
    for (int n = 1; n <= kMaxCopiasDeLado; ++n) {
        const std::string conteudo = "ruim " + std::to_string(n);
        nucleo::teste::escrever(config(), conteudo);
        DesfechoCarga d;
        carregar_config(d);
        ASSERT_TRUE(d.copia);
        copias.push_back(*d.copia);
        EXPECT_EQ(nucleo::teste::ler(*d.copia), conteudo);
    }
    EXPECT_EQ(copias.front(), corrompido());
    EXPECT_EQ(copias[1], pasta.dados() / "config.json.corrompido.2");
    EXPECT_EQ(std::set<fs::path>(copias.begin(), copias.end()).size(), copias.size());
    for (int n = 1; n <= kMaxCopiasDeLado; ++n)
        EXPECT_EQ(nucleo::teste::ler(copias[n - 1]), "ruim " + std::to_string(n));

    // Past the bound the oldest copy gives way; every other one stays.
    const auto agora = fs::file_time_type::clock::now();
    for (int n = 0; n < kMaxCopiasDeLado; ++n) fs::last_write_time(copias[n], agora - std::chrono::hours(100 - n));
    fs::last_write_time(copias[3], agora - std::chrono::hours(200));
    nucleo::teste::escrever(config(), "a mais nova");
    DesfechoCarga d;
    carregar_config(d);
    EXPECT_EQ(d.copia, std::optional<fs::path>(copias[3]));
    for (int n = 1; n <= kMaxCopiasDeLado; ++n)
        EXPECT_EQ(nucleo::teste::ler(copias[n - 1]), n == 4 ? "a mais nova" : "ruim " + std::to_string(n));
}

TEST_F(ConfigArquivo, ArquivoValidoComMarcaEMigracao) {
    const std::string texto = R"({"consentimentoRespondido":true,"widgets":["ia","clima"],"tema":"escuro"})";
    nucleo::teste::escrever(config(), "\xEF\xBB\xBF" + texto);
    Configuracao c = carregar_config();
    EXPECT_EQ(c.tema, Tema::Escuro);
    EXPECT_EQ(c.boasVindasConcluida, std::optional<bool>(true));
    EXPECT_EQ(c.widgets, (std::vector<std::string>{"ia-claude", "ia-codex", "clima"}));
    // Loading writes nothing; the next save drops the mark.
    EXPECT_EQ(nucleo::teste::ler(config()), "\xEF\xBB\xBF" + texto);
    EXPECT_FALSE(fs::exists(corrompido()));
    EXPECT_FALSE(fs::exists(pasta.dados() / "trelvo.log"));
    ASSERT_TRUE(gravar_config(c).ok());
    EXPECT_EQ(nucleo::teste::ler(config()).substr(0, 2), "{\n");

    // Two octets that look like the start of a mark are just an unreadable text.
    nucleo::teste::escrever(config(), "\xEF\xBB");
    EXPECT_EQ(carregar_config(), config_padrao());
    EXPECT_EQ(nucleo::teste::ler(corrompido()), "\xEF\xBB");
}

TEST_F(ConfigArquivo, ArquivoQueNaoSeLeNuncaESobrescrito) {
    // A folder in the place of the file: it can be neither read nor copied.
    fs::create_directories(config() / "dentro");
    nucleo::teste::escrever(config() / "dentro" / "dado", "do usuário");
    EXPECT_EQ(carregar_config(), config_padrao());
    EXPECT_NE(log().find("config.json ilegível, usando o padrão: "), std::string::npos);
    EXPECT_NE(log().find("falha ao copiar config.json ilegível: "), std::string::npos);
    EXPECT_FALSE(fs::exists(corrompido()));

    auto s = gravar_config(config_padrao());
    ASSERT_FALSE(s.ok());
    EXPECT_NE(s.erro().find("nada foi gravado"), std::string::npos);
    EXPECT_EQ(nucleo::teste::ler(config() / "dentro" / "dado"), "do usuário");

    // Once the obstacle is gone saving works again.
    fs::remove_all(config());
    EXPECT_TRUE(gravar_config(config_padrao()).ok());
    EXPECT_EQ(nucleo::teste::ler(config()), kPadraoBonito);
}

TEST_F(ConfigArquivo, FalhasDeGravacaoDeixamTudoComoEstava) {
    // The data folder cannot be created: a file stands in its place.
    nucleo::teste::escrever(pasta.dados(), "arquivo");
    auto s = gravar_config(config_padrao());
    ASSERT_FALSE(s.ok());
    EXPECT_FALSE(s.erro().empty());
    EXPECT_EQ(nucleo::teste::ler(pasta.dados()), "arquivo");
    fs::remove(pasta.dados());

    // The move is refused (config.json is a non-empty folder): no temporary file remains.
    fs::create_directories(config() / "x");
    EXPECT_FALSE(gravar_config(config_padrao()).ok());
    EXPECT_EQ(nucleo::teste::nomes_em(pasta.dados()), std::vector<std::string>{"config.json"});
}

TEST_F(ConfigArquivo, PipeNoLugarDoArquivoNaoPrendeAPartida) {
    fs::create_directories(pasta.dados());
    ASSERT_EQ(::mkfifo(config().c_str(), 0600), 0);
    auto carga = std::async(std::launch::async, [] { return carregar_config(); });
    const bool a_tempo = carga.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    if (!a_tempo) trelvo::nucleo::teste::escrever(config(), "");  // lets a blocked reader go, so the test ends
    EXPECT_TRUE(a_tempo);
    EXPECT_EQ(carga.get(), config_padrao());
    EXPECT_NE(log().find("config.json ilegível, usando o padrão: não é um arquivo comum"), std::string::npos);
    // The pipe is not the user's settings, but nothing replaces what could not be read.
    EXPECT_TRUE(fs::is_fifo(config()));
    EXPECT_FALSE(gravar_config(config_padrao()).ok());
}

TEST_F(ConfigArquivo, OQueALeituraRecusariaNaoEGravado) {
    Configuracao c = config_completa();
    ASSERT_TRUE(gravar_config(c).ok());
    const std::string gravado = trelvo::nucleo::teste::ler(config());
    // Widget options nested deeper than the reader goes: refused with the reader's own reason.
    Json fundo = "x";
    for (int i = 0; i < 200; ++i) fundo = Json::array({fundo});
    c.opcoesWidgets["notas"] = Json{{"texto", fundo}};
    auto s = gravar_config(c);
    ASSERT_FALSE(s.ok());
    EXPECT_NE(s.erro().find("aninhamento profundo demais na linha"), std::string::npos) << s.erro();
    EXPECT_EQ(trelvo::nucleo::teste::ler(config()), gravado);
    EXPECT_EQ(carregar_config().opcoesWidgets, config_completa().opcoesWidgets);
}

namespace {

// Notes as the notes panel stores them: `quantas` notes of `unidades` copies of `letra`.
Json notas_longas(int quantas, const std::string& letra, int unidades) {
    std::string texto;
    for (int i = 0; i < unidades; ++i) texto += letra;
    Json lista = Json::array();
    for (int i = 0; i < quantas; ++i)
        lista.push_back(Json{{"id", "n" + std::to_string(i)}, {"texto", texto}, {"em", 1700000000000 + i}});
    return Json{{"notas", lista}, {"atual", "n0"}, {"texto", ""}};
}

}  // namespace

TEST_F(ConfigArquivo, OQueAPaginaDeixaEscreverVoltaInteiro) {
    struct Caso {
        const char* nome;
        Json notas;
        Json tarefas;
    };
    Json tarefas_de_controle = Json::array();
    for (int i = 0; i < 200; ++i)
        tarefas_de_controle.push_back(
            Json{{"id", std::to_string(i)}, {"texto", std::string(1000, '\x01')}, {"feita", false}});
    const std::vector<Caso> casos{
        // Seventeen long notes in Chinese and one more pasted: past the older 1 MiB.
        {"18 notas em chinês", notas_longas(18, "語", 20000), nullptr},
        // Every unit written as \u0001, six bytes: the most the panels can store.
        {"o pior caso das notas e tarefas", notas_longas(30, "\x01", 20000), Json{{"itens", tarefas_de_controle}}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        fs::remove_all(pasta.dados());
        Configuracao c = config_completa();
        c.opcoesWidgets["notas"] = caso.notas;
        if (!caso.tarefas.is_null()) c.opcoesWidgets["tarefas"] = caso.tarefas;
        ASSERT_TRUE(gravar_config(c).ok());
        EXPECT_GT(fs::file_size(config()), 1u << 20);
        DesfechoCarga d;
        const Configuracao lida = carregar_config(d);
        EXPECT_EQ(lida.opcoesWidgets, c.opcoesWidgets);
        EXPECT_EQ(lida.widgets, c.widgets);
        EXPECT_FALSE(d.ilegivel);
        EXPECT_FALSE(fs::exists(corrompido()));
    }
}

TEST_F(ConfigArquivo, RegistroMaiorQueALeituraAceitaNaoEGravado) {
    Configuracao c = config_completa();
    c.opcoesWidgets["notas"] = notas_longas(18, "語", 20000);
    ASSERT_TRUE(gravar_config(c).ok());
    const std::string gravado = nucleo::teste::ler(config());

    // One byte past the limit once written is refused with the reason; the file stays.
    Configuracao maior = c;
    maior.opcoesWidgets["tarefas"] = Json{{"t", ""}};
    const std::size_t resto = kMaiorConfig - config_para_json_bonito(maior).size();
    maior.opcoesWidgets["tarefas"] = Json{{"t", std::string(resto + 1, 'x')}};
    ASSERT_EQ(config_para_json_bonito(maior).size(), kMaiorConfig + 1);
    const auto s = gravar_config(maior);
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.erro(), config_grande_demais());
    EXPECT_NE(s.erro().find("passariam de 8 MiB"), std::string::npos);
    EXPECT_EQ(s.falha().tipo, TipoDeErro::limite);  // what the page shows its own words by
    EXPECT_EQ(nucleo::teste::ler(config()), gravado);
    EXPECT_EQ(carregar_config().opcoesWidgets, c.opcoesWidgets);

    // At the limit exactly it is written and read back.
    maior.opcoesWidgets["tarefas"] = Json{{"t", std::string(resto, 'x')}};
    ASSERT_TRUE(gravar_config(maior).ok());
    EXPECT_EQ(fs::file_size(config()), kMaiorConfig);
    EXPECT_EQ(carregar_config().opcoesWidgets, maior.opcoesWidgets);
}

TEST_F(ConfigArquivo, ArquivoGuardadoELidoERegravadoByteAByte) {
    // A config.json as an earlier version wrote it, every kind of field set
    // (the welcome still open, so its flag is kept): loaded and saved again,
    // not one byte changes.
    const std::string guardado = R"({
  "consentimentoRespondido": false,
  "boasVindasConcluida": false,
  "widgetsIniciaisAutomaticos": true,
  "barraWindows": "auto",
  "posicao": "base",
  "formato": "pilula",
  "tamanho": "pequena",
  "tema": "claro",
  "corDestaque": "trelvo",
  "idioma": "pt-BR",
  "vidro": false,
  "widgets": [
    "clima",
    "relogio"
  ],
  "ordemApps": [
    "firefox.desktop"
  ],
  "cidade": {
    "nome": "Curitiba",
    "latitude": -25.4284,
    "longitude": -49.2733,
    "pais": "BR",
    "regiao": "Paraná",
    "uf": "PR"
  },
  "iniciarComWindows": true,
  "opcoesWidgets": {
    "clima": {
      "unidade": "c",
      "casas": 1.5
    },
    "relogio": {
      "segundos": true,
      "fusos": [
        "America/Sao_Paulo",
        null
      ]
    }
  },
  "esconderModo": "sempre",
  "gruposApps": [
    {
      "id": "g1",
      "nome": "Trabalho \"1\"",
      "membros": [
        "code.desktop"
      ]
    }
  ],
  "fixadosSoltos": [
    {
      "nome": "Notas",
      "atalho": "/home/u/.local/share/Trelvo/fixados/notas.desktop",
      "alvo": "/usr/bin/gnome-text-editor",
      "app": "org.gnome.TextEditor.desktop"
    }
  ],
  "fixadosOcultos": [
    "/usr/share/applications/yelp.desktop"
  ]
})";
    nucleo::teste::escrever(config(), guardado);
    DesfechoCarga d;
    const Configuracao c = carregar_config(d);
    EXPECT_TRUE(d.camposInvalidos.empty());
    EXPECT_FALSE(d.ilegivel);
    EXPECT_EQ(c.cidade.uf, "PR");
    ASSERT_TRUE(gravar_config(c).ok());
    EXPECT_EQ(nucleo::teste::ler(config()), guardado);
}
