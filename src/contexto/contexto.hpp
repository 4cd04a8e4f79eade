#pragma once
// The application context: the product's identity, the one window declared
// up front (the bar, "main"), the embedded page, the default window icon and
// the updater's settings. Built once at start-up and handed to the shell.
#include <string_view>

#include "aplicacao/produto.hpp"
#include "casca/casca.hpp"
#include "nucleo/versao.hpp"

namespace trelvo::contexto {

inline constexpr std::string_view kNomeProduto = aplicacao::kNomeProduto;
inline constexpr std::string_view kVersao = nucleo::kVersao;
inline constexpr std::string_view kIdentificador = "com.quenmarlabs.trelvo";
inline constexpr std::string_view kNomeExecutavel = "trelvo";
inline constexpr std::string_view kNomePacote = "trelvo";
inline constexpr std::string_view kDescricaoPacote = "Barra para Windows feita para o Brasil";
inline constexpr std::string_view kRotuloPrincipal = "main";

// The bar window's declaration.
casca::OpcoesJanela janela_principal();

// The default window icon: a green wave line above a green bar with rounded
// ends on a transparent ground, at the given size.
casca::Imagem icone_padrao(int lado = 32);

// The updater's settings object: endpoints, pubkey, requireSignedVersion, windows.
nucleo::Json configuracao_do_atualizador();

// The whole context, with the embedded page assets.
casca::Contexto criar_contexto();

}  // namespace trelvo::contexto
