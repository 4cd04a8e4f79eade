#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "aplicacao/idioma.hpp"
#include "plataforma/falsos/idioma_falso.hpp"
#include "plataforma/linux/idioma_linux.hpp"

using namespace trelvo;
using namespace trelvo::aplicacao;

TEST(Idioma, PadraoDeHoraCurta) {
    struct Caso {
        const char* padrao;
        std::optional<bool> hora24;
    };
    const Caso casos[] = {
        {"HH:mm", true},           {"h:mm tt", false},     {"tt h:mm", false},       {"HH 'h' mm", true},
        {"'h' HH:mm", true},       {"'it''s' H:mm", true}, {"mm:ss", std::nullopt},  {"", std::nullopt},
        {"'HH' mm", std::nullopt}, {"h:mm;HH:mm", false},  {";HH:mm", std::nullopt}, {"tt hh:mm", false},
    };
    for (const auto& c : casos) EXPECT_EQ(hora24_do_padrao(c.padrao), c.hora24) << c.padrao;
}

TEST(Idioma, EscolhaDoPortugues) {
    struct Caso {
        const char* tag;
        bool portugues;
    };
    for (const Caso& c : {Caso{"pt", true}, Caso{"pt-BR", true}, Caso{"PT-pt", true}, Caso{"pt-PT", true},
                          Caso{"es-PT", false}, Caso{"p", false}, Caso{"", false}, Caso{"en-US", false}})
        EXPECT_EQ(idioma_e_portugues(c.tag), c.portugues) << c.tag;

    plataforma::FonteIdiomaFalsa fonte;
    struct Regra {
        nucleo::IdiomaConfig idioma;
        std::optional<std::string> interface;
        bool portugues;
    };
    const Regra regras[] = {
        {nucleo::IdiomaConfig::PtBr, "en-US", true},     {nucleo::IdiomaConfig::En, "pt-BR", false},
        {nucleo::IdiomaConfig::Sistema, "pt-PT", true},  {nucleo::IdiomaConfig::Sistema, "pt-BR", true},
        {nucleo::IdiomaConfig::Sistema, "en-GB", false}, {nucleo::IdiomaConfig::Sistema, std::nullopt, false},
    };
    for (const auto& r : regras) {
        fonte.interface = r.interface;
        EXPECT_EQ(usar_portugues(r.idioma, fonte), r.portugues) << nucleo::texto_enum(r.idioma);
    }
}

TEST(Idioma, LeituraDoSistema) {
    plataforma::FonteIdiomaFalsa fonte;
    // Every call failing still answers.
    EXPECT_EQ(nucleo::json_compacto(nucleo::Json(ler_idioma_windows(fonte))),
              R"({"interface":"","formato":"","hora24":null,"segundos":false})");

    fonte.interface = "pt-BR";
    fonte.locale = "en-GB";
    fonte.hora_curta = "HH:mm";
    fonte.segundos = 1;
    EXPECT_EQ(nucleo::json_compacto(nucleo::Json(ler_idioma_windows(fonte))),
              R"({"interface":"pt-BR","formato":"en-GB","hora24":true,"segundos":true})");
    fonte.segundos = 0;
    fonte.hora_curta = "h:mm tt";
    EXPECT_EQ(ler_idioma_windows(fonte), (IdiomaWindows{"pt-BR", "en-GB", false, false}));

    // Nothing is cached: a change shows at the next call.
    fonte.interface = "en-US";
    EXPECT_EQ(ler_idioma_windows(fonte).interface, "en-US");
}

// The system's language source outlives the statics' destructors: a thread the exit stopped
// waiting for (a command still running) may ask for the language after them. In a child whose freed
// memory is scribbled over, so that a use of it fails there and then.
TEST(Idioma, LeituraDepoisDoFimDosEstaticos) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const char* antes = std::getenv("GLIBC_TUNABLES");
    const std::optional<std::string> ajustes = antes ? std::optional<std::string>(antes) : std::nullopt;
    ::setenv("GLIBC_TUNABLES", "glibc.malloc.tcache_count=0:glibc.malloc.perturb=165", 1);
    EXPECT_EXIT(
        {
            // Registered before the first reading makes the source: run after its destructor.
            std::atexit(+[] { (void)ler_idioma_windows(); });
            (void)ler_idioma_windows();
            std::exit(3);
        },
        ::testing::ExitedWithCode(3), "");
    if (ajustes) ::setenv("GLIBC_TUNABLES", ajustes->c_str(), 1);
    else ::unsetenv("GLIBC_TUNABLES");
}

TEST(IdiomaLinux, LocaleEPadraoDeHora) {
    struct Tag {
        const char* locale;
        std::optional<std::string> tag;
    };
    for (const Tag& t :
         {Tag{"pt_BR.UTF-8", "pt-BR"}, Tag{"en_US@euro", "en-US"}, Tag{"de", "de"}, Tag{"C", std::nullopt},
          Tag{"C.UTF-8", std::nullopt}, Tag{"POSIX", std::nullopt}, Tag{"", std::nullopt}})
        EXPECT_EQ(plataforma::tag_de_locale(t.locale), t.tag) << t.locale;

    struct Formato {
        const char* strftime;
        const char* padrao;
    };
    for (const Formato& f : {Formato{"%H:%M:%S", "HH:mm:ss"}, Formato{"%I:%M:%S %p", "hh:mm:ss tt"},
                             Formato{"%r", "hh:mm:ss tt"}, Formato{"%T", "HH:mm:ss"}, Formato{"%l:%M %P", "h:mm tt"},
                             Formato{"%Hh%M", "HH'h'mm"}, Formato{"%-I.%M", "hh.mm"}, Formato{"%Z", ""}})
        EXPECT_EQ(plataforma::padrao_de_strftime(f.strftime), f.padrao) << f.strftime;
    // Literal letters never count as hour fields.
    EXPECT_EQ(hora24_do_padrao(plataforma::padrao_de_strftime("h%H")), true);
}

TEST(IdiomaLinux, VariaveisDeAmbiente) {
    for (const char* v : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LC_TIME", "LANG"}) ::unsetenv(v);
    ::setenv("LANG", "pt_BR.UTF-8", 1);
    ::setenv("LC_TIME", "en_GB.UTF-8", 1);
    ::setenv("LANGUAGE", "pt_PT:en", 1);

    int lidas = 0;
    plataforma::FonteIdiomaLinux fonte([&lidas]() -> std::optional<plataforma::RelogioDesktop> {
        ++lidas;
        return plataforma::RelogioDesktop{false, true};
    });
    EXPECT_EQ(fonte.idioma_interface(), "pt-PT");
    EXPECT_EQ(fonte.nome_locale(), "en-GB");
    EXPECT_EQ(ler_idioma_windows(fonte), (IdiomaWindows{"pt-PT", "en-GB", false, true}));
    EXPECT_GT(lidas, 0);

    ::setenv("LANGUAGE", "", 1);
    ::setenv("LC_ALL", "C", 1);
    ::setenv("LC_MESSAGES", "en_US.UTF-8", 1);
    EXPECT_EQ(fonte.idioma_interface(), "en-US");
    EXPECT_EQ(fonte.nome_locale(), "en-GB");  // LC_ALL "C" names no language
    ::unsetenv("LC_TIME");
    EXPECT_EQ(fonte.nome_locale(), "pt-BR");

    // Without the desktop's settings the seconds are unknown, hence false.
    plataforma::FonteIdiomaLinux sem_desktop;
    EXPECT_FALSE(ler_idioma_windows(sem_desktop).segundos);
}
