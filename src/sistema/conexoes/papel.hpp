#pragma once
// The wallpaper widget's back end: a photo's preview as a data URL, and a
// photo downloaded into papel-de-parede.jpg and made the desktop wallpaper.
// Downloads come only from the photo service's image host, at every hop.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "nucleo/http/agente_http.hpp"
#include "nucleo/resultado.hpp"
#include "plataforma/radios.hpp"

namespace trelvo::sistema {

inline constexpr std::size_t kLimitePapel = 26214400;     // 25 MiB
inline constexpr std::size_t kLimiteMiniatura = 2097152;  // 2 MiB
inline constexpr std::string_view kImagemForaDoServico = "imagem fora do Unsplash";
inline constexpr std::string_view kArquivoDoPapel = "papel-de-parede.jpg";

// The image host of this build.
std::string_view host_das_fotos();

// Whether the address is https on exactly that host (ASCII case aside).
bool url_do_host(std::string_view url, std::string_view host);

class PapelDeParede {
public:
    PapelDeParede(nucleo::AgenteHttp& agente, std::shared_ptr<plataforma::FundoDeTela> fundo,
                  std::function<std::optional<std::filesystem::path>()> pasta_de_dados,
                  std::string host = std::string(host_das_fotos()));

    nucleo::Resultado<std::string> baixar_foto_do_papel(std::string_view url, std::size_t limite);
    nucleo::Status aplicar_papel_de_parede(std::string_view url);
    nucleo::Resultado<std::string> miniatura_do_papel(std::string_view url);

private:
    nucleo::AgenteHttp& agente_;
    std::shared_ptr<plataforma::FundoDeTela> fundo_;
    std::function<std::optional<std::filesystem::path>()> pasta_de_dados_;
    std::string host_;
    // One application at a time: the file and the setting always name the
    // same photo.
    std::mutex aplicando_;
};

}  // namespace trelvo::sistema
