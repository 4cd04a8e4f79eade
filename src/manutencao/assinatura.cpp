#include "manutencao/assinatura.hpp"

#include <sodium.h>

#include <cstring>
#include <vector>

#include "manutencao/versao.hpp"

namespace trelvo::manutencao {

namespace {

bool iniciar_sodium() {
    static const bool ok = sodium_init() >= 0;
    return ok;
}

std::optional<std::vector<std::uint8_t>> de_base64(std::string_view texto) {
    std::vector<std::uint8_t> bin(texto.size() / 4 * 3 + 3);
    std::size_t n = 0;
    const char* fim = nullptr;
    if (sodium_base642bin(bin.data(), bin.size(), texto.data(), texto.size(), nullptr, &n, &fim,
                          sodium_base64_VARIANT_ORIGINAL) != 0 ||
        fim != texto.data() + texto.size())
        return std::nullopt;
    bin.resize(n);
    return bin;
}

std::string_view sem_fim_de_linha(std::string_view s) {
    while (!s.empty() && (s.back() == '\r' || s.back() == '\n' || s.back() == ' ')) s.remove_suffix(1);
    return s;
}

// The lines of a small text file, without their line ends.
std::vector<std::string_view> linhas(std::string_view texto) {
    std::vector<std::string_view> r;
    std::size_t i = 0;
    while (i < texto.size()) {
        auto f = texto.find('\n', i);
        if (f == std::string_view::npos) f = texto.size();
        auto l = texto.substr(i, f - i);
        if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
        r.push_back(l);
        i = f + 1;
    }
    return r;
}

constexpr std::string_view kComentarioConfiavel = "trusted comment: ";

}  // namespace

nucleo::Resultado<ChavePublicaMinisign> ler_chave_publica(std::string_view base64_do_arquivo) {
    auto arquivo = de_base64(sem_fim_de_linha(base64_do_arquivo));
    if (!arquivo) return nucleo::erro("chave pública inválida: base64 malformado");
    const std::string_view texto(reinterpret_cast<const char*>(arquivo->data()), arquivo->size());
    auto ls = linhas(texto);
    if (ls.size() < 2 || ls[0].rfind("untrusted comment:", 0) != 0)
        return nucleo::erro("chave pública inválida: o arquivo não tem as duas linhas de uma chave minisign");
    auto bruta = de_base64(sem_fim_de_linha(ls[1]));
    if (!bruta || bruta->size() != 42 || (*bruta)[0] != 'E' || (*bruta)[1] != 'd')
        return nucleo::erro("chave pública inválida: não é uma chave Ed25519 do minisign");
    ChavePublicaMinisign c;
    std::memcpy(c.id.data(), bruta->data() + 2, 8);
    std::memcpy(c.chave.data(), bruta->data() + 10, 32);
    return c;
}

nucleo::Resultado<AssinaturaMinisign> ler_arquivo_de_assinatura(std::string_view texto) {
    auto ls = linhas(texto);
    if (ls.size() < 4 || ls[0].rfind("untrusted comment:", 0) != 0 || ls[2].rfind(kComentarioConfiavel, 0) != 0)
        return nucleo::erro("assinatura inválida: o arquivo não tem as quatro linhas de uma assinatura minisign");
    auto sig = de_base64(ls[1]);
    if (!sig || sig->size() != 74) return nucleo::erro("assinatura inválida: linha da assinatura malformada");
    AssinaturaMinisign a;
    if ((*sig)[0] == 'E' && (*sig)[1] == 'd') a.pre_hash = false;
    else if ((*sig)[0] == 'E' && (*sig)[1] == 'D') a.pre_hash = true;
    else return nucleo::erro("assinatura inválida: algoritmo desconhecido");
    std::memcpy(a.id.data(), sig->data() + 2, 8);
    std::memcpy(a.assinatura.data(), sig->data() + 10, 64);
    a.comentario_confiavel = std::string(ls[2].substr(kComentarioConfiavel.size()));
    auto global = de_base64(ls[3]);
    if (!global || global->size() != 64) return nucleo::erro("assinatura inválida: assinatura global malformada");
    std::memcpy(a.assinatura_global.data(), global->data(), 64);
    return a;
}

nucleo::Resultado<AssinaturaMinisign> ler_assinatura_base64(std::string_view base64) {
    auto arquivo = de_base64(sem_fim_de_linha(base64));
    if (!arquivo) return nucleo::erro("assinatura inválida: base64 malformado");
    return ler_arquivo_de_assinatura(std::string_view(reinterpret_cast<const char*>(arquivo->data()), arquivo->size()));
}

nucleo::Status verificar_assinatura(const ChavePublicaMinisign& chave, const AssinaturaMinisign& a,
                                    std::string_view dados) {
    if (!iniciar_sodium()) return nucleo::erro("verificação de assinatura indisponível");
    if (a.id != chave.id) return nucleo::erro("assinatura feita com outra chave (id diferente)");
    const auto* m = reinterpret_cast<const unsigned char*>(dados.data());
    int r;
    if (a.pre_hash) {
        unsigned char h[crypto_generichash_BYTES_MAX];
        crypto_generichash_state st;
        crypto_generichash_init(&st, nullptr, 0, sizeof h);
        crypto_generichash_update(&st, m, dados.size());
        crypto_generichash_final(&st, h, sizeof h);
        r = crypto_sign_verify_detached(a.assinatura.data(), h, sizeof h, chave.chave.data());
    } else {
        r = crypto_sign_verify_detached(a.assinatura.data(), m, dados.size(), chave.chave.data());
    }
    if (r != 0) return nucleo::erro("assinatura não confere com o arquivo");
    std::string global(reinterpret_cast<const char*>(a.assinatura.data()), a.assinatura.size());
    global += a.comentario_confiavel;
    if (crypto_sign_verify_detached(a.assinatura_global.data(), reinterpret_cast<const unsigned char*>(global.data()),
                                    global.size(), chave.chave.data()) != 0)
        return nucleo::erro("comentário confiável da assinatura adulterado");
    return nucleo::Status::sucesso();
}

std::optional<std::string> versao_do_comentario(std::string_view comentario) {
    constexpr std::string_view kCampo = "version:";
    std::size_t i = 0;
    while (i <= comentario.size()) {
        auto f = comentario.find('\t', i);
        if (f == std::string_view::npos) f = comentario.size();
        const auto campo = comentario.substr(i, f - i);
        if (campo.rfind(kCampo, 0) == 0) return std::string(campo.substr(kCampo.size()));
        i = f + 1;
    }
    return std::nullopt;
}

nucleo::Status verificar_instalador(const ChavePublicaMinisign& chave, std::string_view assinatura_base64,
                                    std::string_view dados, std::string_view versao_anunciada) {
    auto a = ler_assinatura_base64(assinatura_base64);
    if (!a) return a.falha();
    if (auto s = verificar_assinatura(chave, *a, dados); !s) return s;
    const auto assinada = versao_do_comentario(a->comentario_confiavel);
    if (!assinada) return nucleo::erro("a assinatura não diz para qual versão foi feita");
    if (!mesma_versao(*assinada, versao_anunciada))
        return nucleo::erro("a assinatura foi feita para a versão " + *assinada + ", não " +
                            std::string(versao_anunciada));
    return nucleo::Status::sucesso();
}

}  // namespace trelvo::manutencao
