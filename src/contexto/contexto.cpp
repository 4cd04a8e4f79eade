#include "contexto/contexto.hpp"

#include <algorithm>
#include <cmath>

#include "contexto/recursos.hpp"

namespace trelvo::contexto {

casca::OpcoesJanela janela_principal() {
    casca::OpcoesJanela o;
    o.rotulo = std::string(kRotuloPrincipal);
    o.pagina = "index.html";
    o.titulo = std::string(kNomeProduto);
    o.largura = 800;
    o.altura = 44;
    o.redimensionavel = false;
    o.transparente = true;
    o.visivel = false;
    o.decorada = false;
    o.sempre_no_topo = true;
    o.fora_da_barra_de_tarefas = true;
    o.focada = true;
    o.soltar_arquivos = true;
    o.camada = casca::Camada::barra;
    return o;
}

namespace {

double limitar(double v) { return std::clamp(v, 0.0, 1.0); }

// Signed distance to a rounded rectangle (negative inside).
double distancia_retangulo(double x, double y, double cx, double cy, double meia_l, double meia_a, double raio) {
    double qx = std::fabs(x - cx) - meia_l + raio;
    double qy = std::fabs(y - cy) - meia_a + raio;
    double fora = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
    return fora + std::min(std::max(qx, qy), 0.0) - raio;
}

}  // namespace

casca::Imagem icone_padrao(int lado) {
    casca::Imagem img{lado, lado, std::vector<std::uint8_t>(static_cast<std::size_t>(lado) * lado * 4, 0)};
    const double s = lado / 32.0;
    const double pi = 3.14159265358979323846;
    for (int py = 0; py < lado; ++py) {
        for (int px = 0; px < lado; ++px) {
            double x = (px + 0.5) / s, y = (py + 0.5) / s;  // in a 32-unit square
            // The wave: distance to y = 12 + 4 sin(...) between x = 5 and 27,
            // measured along the vertical and scaled by the slope.
            double cobertura = 0;
            if (x >= 4 && x <= 28) {
                double fase = (x - 5) * 2 * pi / 11;
                double yc = 12 - 4 * std::sin(fase);
                double inclinacao = 4 * 2 * pi / 11 * std::cos(fase);
                double d = std::fabs(y - yc) / std::sqrt(1 + inclinacao * inclinacao);
                cobertura = limitar((1.6 - d) * s + 0.5);
                if (x < 5) cobertura *= limitar((x - 4));
                if (x > 27) cobertura *= limitar(28 - x);
            }
            double barra = limitar(0.5 - distancia_retangulo(x, y, 16, 23.5, 11.5, 3, 3) * s);
            double a = std::max(cobertura, barra);
            auto* p = &img.rgba[(static_cast<std::size_t>(py) * lado + px) * 4];
            p[0] = 0x22;
            p[1] = 0xA8;
            p[2] = 0x5A;
            p[3] = static_cast<std::uint8_t>(std::lround(a * 255));
        }
    }
    return img;
}

nucleo::Json configuracao_do_atualizador() {
    // The maker's minisign public key (the key file, base64).
    return nucleo::Json{
        {"endpoints", {"https://atualizacoes.quenmarlabs.com/velunor/download/latest.json"}},
        {"pubkey",
         "dW50cnVzdGVkIGNvbW1lbnQ6IG1pbmlzaWduIHB1YmxpYyBrZXkgQjUwQ0E0NkNBM0NEQTE4RApSV1NOb2MyamJLUU10ZUNvb2o0RWdDQlFj"
         "YlJ4R0xEVHo0bnYyR0xVZGRZbVU4bis1dFVYL21rTA=="},
        {"requireSignedVersion", true},
        {"windows", {{"installMode", "passive"}}},
    };
}

casca::Contexto criar_contexto() {
    casca::Contexto c;
    c.info = {std::string(kNomeProduto), std::string(kVersao), std::string(kIdentificador)};
    c.janelas.push_back(janela_principal());
    c.recursos = std::make_shared<Recursos>();
    c.icone_padrao = icone_padrao(32);
    c.atualizador = configuracao_do_atualizador();
    return c;
}

}  // namespace trelvo::contexto
