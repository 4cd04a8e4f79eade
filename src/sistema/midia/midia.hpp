#pragma once
// What plays now and the commands to its player: the bodies of midia_agora
// and midia_comando. Without a player, the commands press the keyboard's
// media keys.
#include <cstddef>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "nucleo/json.hpp"
#include "nucleo/registro.hpp"
#include "nucleo/resultado.hpp"
#include "nucleo/trava.hpp"
#include "plataforma/midia.hpp"

namespace trelvo::sistema {

inline constexpr std::string_view kComandoDesconhecido = "comando desconhecido";
inline constexpr std::size_t kLimiteDaCapa = 2097152;  // 2 MiB

struct MidiaAgora {
    std::string titulo;
    std::string artista;
    std::string album;
    std::string app;
    bool tocando = false;
    std::optional<std::string> capa;  // data URL
    std::optional<double> posicao;    // seconds, within 0..duracao
    std::optional<double> duracao;
    bool pode_voltar = false;
    bool pode_avancar = false;
};

// The short name of the application from its identity.
std::string nome_do_app(std::string_view id);
// "data:<type>;base64,<bytes>"; a type that isn't an image's becomes image/png.
std::string url_da_capa(const plataforma::CapaLida& capa);
std::optional<plataforma::AcaoDeMidia> acao_de_midia(std::string_view acao);

class MidiaDoSistema {
public:
    MidiaDoSistema(std::shared_ptr<plataforma::GerenteDeMidia> gerente,
                   std::shared_ptr<plataforma::TeclasDeMidia> teclas);

    // None when nothing suitable plays.
    std::optional<MidiaAgora> ler_midia_agora();
    nucleo::Status enviar_comando_de_midia(std::string_view acao);

private:
    struct Escolha {
        std::unique_ptr<plataforma::SessoesDeMidia> sessoes;
        std::unique_ptr<plataforma::SessaoDeMidia> sessao;
    };
    Escolha sessao_de_midia_atual();
    std::optional<std::string> capa(plataforma::SessaoDeMidia& s, const std::string& chave);

    std::shared_ptr<plataforma::GerenteDeMidia> gerente_;
    std::shared_ptr<plataforma::TeclasDeMidia> teclas_;

    // The last cover read, by application, title, artist and album. The lock
    // is held only to look up and to store: a cover is read outside it, and a
    // cover already being read is not read again at the same time.
    struct CacheDaCapa {
        std::string chave;
        std::optional<std::string> capa;
        std::set<std::string> lendo;
    };
    nucleo::TravaEnvenenavel<CacheDaCapa> capa_;
};

// The page's record (nothing playing: json_ou_nulo gives null).
constexpr auto campos_de(std::type_identity<MidiaAgora>) {
    return nucleo::registro<MidiaAgora>(
        "MidiaAgora", nucleo::campo("titulo", &MidiaAgora::titulo), nucleo::campo("artista", &MidiaAgora::artista),
        nucleo::campo("album", &MidiaAgora::album), nucleo::campo("app", &MidiaAgora::app),
        nucleo::campo("tocando", &MidiaAgora::tocando),
        nucleo::campo("capa", &MidiaAgora::capa, "A self-contained image URL, or none."),
        nucleo::campo("posicao", &MidiaAgora::posicao, "Seconds."), nucleo::campo("duracao", &MidiaAgora::duracao),
        nucleo::campo("podeVoltar", &MidiaAgora::pode_voltar), nucleo::campo("podeAvancar", &MidiaAgora::pode_avancar));
}
void to_json(nucleo::Json& j, const MidiaAgora& m);

}  // namespace trelvo::sistema
