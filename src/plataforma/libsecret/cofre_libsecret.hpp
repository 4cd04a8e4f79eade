#pragma once
// The credential store on Linux: the Secret Service (gnome-keyring, KWallet)
// through libsecret, one item per secret in the default collection.
#include <filesystem>
#include <memory>

#include "plataforma/cofre.hpp"

namespace trelvo::plataforma {

// Items carry the attributes "widget" and "nome" of the schema
// "app.trelvo.Segredo" and the label "Trelvo/<widget>/<nome>". Without a
// Secret Service reads find nothing (logged once at "aviso") and writes
// fail with the service's message; nothing is ever kept elsewhere.
std::shared_ptr<Cofre> criar_cofre_libsecret();

// The program's own keys (the sealing of small files): the schema
// "app.trelvo.Chave", which the page's secret commands never address.
std::shared_ptr<Cofre> criar_cofre_de_chaves_libsecret();

// Those keys where the session has them: the Secret Service, else, when it
// is missing or refuses, files of their own in `pasta` readable only by the
// user (said once at "aviso"). Keys seal only files of this program's data
// folder, which sits beside them under the same protection.
std::shared_ptr<Cofre> criar_cofre_de_chaves(std::filesystem::path pasta);
// That folder's name in the data folder.
inline constexpr const char* kPastaDasChaves = "chaves";

}  // namespace trelvo::plataforma
