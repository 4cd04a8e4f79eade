#pragma once
// Keys and signatures made by Debian's minisign tool, an independent signer.
#include <sodium.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "manutencao/apoio.hpp"

namespace trelvo::manutencao::teste {

inline std::string base64(const std::string& s) {
    std::string r(sodium_base64_ENCODED_LEN(s.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(r.data(), r.size(), reinterpret_cast<const unsigned char*>(s.data()), s.size(),
                      sodium_base64_VARIANT_ORIGINAL);
    r.resize(r.size() - 1);  // the terminating NUL
    return r;
}

inline void rodar(const std::string& comando) {
    if (std::system((comando + " >/dev/null 2>&1").c_str()) != 0) throw std::runtime_error("falhou: " + comando);
}

struct ChaveMinisign {
    std::filesystem::path publica, secreta;
    // As the updater's settings hold it: the key file in base64.
    std::string pubkey() const { return base64(ler_tudo(publica)); }
};

inline ChaveMinisign gerar_chave(const std::filesystem::path& pasta, const std::string& nome) {
    ChaveMinisign c{pasta / (nome + ".pub"), pasta / (nome + ".key")};
    rodar("minisign -G -f -W -p '" + c.publica.string() + "' -s '" + c.secreta.string() + "'");
    return c;
}

// Signs the file with the trusted comment (tabs allowed) and gives the
// signature file in base64, as a manifest carries it. Prehashed unless legado.
inline std::string assinar(const ChaveMinisign& c, const std::filesystem::path& arquivo, const std::string& comentario,
                           bool legado = false) {
    const auto sig = arquivo.string() + ".minisig";
    gravar_tudo(arquivo.string() + ".comentario", comentario);
    rodar(std::string("minisign -S ") + (legado ? "-l " : "") + "-s '" + c.secreta.string() + "' -m '" +
          arquivo.string() + "' -x '" + sig + "' -t \"$(cat '" + arquivo.string() + ".comentario')\"");
    return base64(ler_tudo(sig));
}

}  // namespace trelvo::manutencao::teste
