#pragma once
// Scriptable fakes of the window list's facilities: windows as plain
// records (one can vanish while it is read), the installed applications and
// their icons (counting each request), and the desktop's favourites
// (counting each read).
#include <poll.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "nucleo/relogio.hpp"
#include "plataforma/aplicativos.hpp"
#include "plataforma/favoritos.hpp"
#include "plataforma/janelas.hpp"

namespace trelvo::plataforma {

class LeitorDeJanelasFalso final : public LeitorDeJanelas {
public:
    std::vector<LeituraJanela> lista;  // in the system's order
    nucleo::IdJanela frente = 0;
    std::uint32_t proprio = 7;
    std::map<std::uint32_t, std::string> exes;
    std::map<nucleo::IdJanela, Bitmap> icones;
    // Named by the list but gone by the time they are read.
    std::set<nucleo::IdJanela> somem_ao_ler;
    // Each wait takes the next entry: a change after that long, or none.
    std::deque<std::optional<std::chrono::milliseconds>> mudancas;
    nucleo::RelogioFalso* relogio = nullptr;  // waits advance it
    int pedidos_de_icone = 0;
    std::atomic<int> acordares{0};

    LeituraJanela& janela(nucleo::IdJanela id) {
        for (auto& j : lista)
            if (j.id == id) return j;
        return lista.emplace_back(LeituraJanela{.id = id});
    }
    // A plain listable window of another process.
    LeituraJanela& nova(nucleo::IdJanela id, std::string titulo, std::uint32_t pid, std::string exe = {}) {
        auto& j = janela(id);
        j.visivel = true;
        j.titulo = std::move(titulo);
        j.pid = pid;
        if (!exe.empty()) exes[pid] = std::move(exe);
        return j;
    }
    void remover(nucleo::IdJanela id) {
        std::erase_if(lista, [&](const LeituraJanela& j) { return j.id == id; });
    }

    std::vector<nucleo::IdJanela> janelas() override {
        std::vector<nucleo::IdJanela> out;
        for (const auto& j : lista) out.push_back(j.id);
        return out;
    }
    std::optional<LeituraJanela> ler(nucleo::IdJanela id) override {
        if (somem_ao_ler.count(id)) return std::nullopt;
        for (const auto& j : lista)
            if (j.id == id) return j;
        return std::nullopt;
    }
    nucleo::IdJanela janela_em_frente() override { return frente; }
    std::optional<Bitmap> icone_da_janela(nucleo::IdJanela id, int) override {
        ++pedidos_de_icone;
        auto it = icones.find(id);
        return it == icones.end() ? std::nullopt : std::optional<Bitmap>(it->second);
    }
    std::string caminho_do_processo(std::uint32_t pid) override {
        auto it = exes.find(pid);
        return it == exes.end() ? std::string() : it->second;
    }
    std::uint32_t pid_proprio() override { return proprio; }
    bool esperar_mudanca(std::chrono::milliseconds ate) override {
        if (tambem >= 0) {
            pollfd p{tambem, POLLIN, 0};
            if (::poll(&p, 1, 0) > 0) return false;
        }
        std::optional<std::chrono::milliseconds> proxima;
        if (!mudancas.empty()) {
            proxima = mudancas.front();
            mudancas.pop_front();
        }
        if (proxima && *proxima <= ate) {
            if (relogio) relogio->avancar(*proxima);
            return true;
        }
        if (relogio) relogio->avancar(ate);
        else std::this_thread::sleep_for(std::min(ate, std::chrono::milliseconds(10)));
        return false;
    }
    void acordar() override { ++acordares; }
    bool acordar_tambem_com(int descritor) override {
        if (!espera_descritores) return false;
        tambem = descritor;
        return true;
    }
    FaltaNaLista falta() override { return faltando; }
    bool espera_descritores = true;  // false: a reader that cannot (the compositor's list alone)
    int tambem = -1;
    FaltaNaLista faltando = FaltaNaLista::nenhuma;
};

class CatalogoFalso final : public CatalogoDeAplicativos {
public:
    std::map<std::string, std::string> app_por_classe;
    std::map<std::string, Aplicativo> aplicativos;
    std::map<std::string, AtalhoLido> atalhos;  // by file name
    std::map<std::string, Bitmap> icones_de_app;
    std::map<std::string, Bitmap> icones_de_arquivo;
    std::map<std::string, int> pedidos;  // "app:<id>" / "arquivo:<path>" -> count
    int renovacoes = 0;

    std::string app_da_janela(const LeituraJanela& j) override {
        if (!j.id_aplicativo.empty()) return j.id_aplicativo;
        auto it = app_por_classe.find(j.classe);
        return it == app_por_classe.end() ? std::string() : it->second;
    }
    std::optional<Aplicativo> aplicativo(std::string_view id) override {
        auto it = aplicativos.find(std::string(id));
        return it == aplicativos.end() ? std::nullopt : std::optional<Aplicativo>(it->second);
    }
    std::vector<Aplicativo> instalados() override {
        std::vector<Aplicativo> r;
        for (const auto& [id, a] : aplicativos) r.push_back(a);
        return r;
    }
    std::optional<AtalhoLido> ler_atalho(const std::filesystem::path& arquivo) override {
        auto it = atalhos.find(arquivo.filename().string());
        return it == atalhos.end() ? std::nullopt : std::optional<AtalhoLido>(it->second);
    }
    std::string_view extensao_de_atalho() const override { return "lnk"; }
    std::optional<Bitmap> icone_do_app(std::string_view id, int) override {
        ++pedidos["app:" + std::string(id)];
        auto it = icones_de_app.find(std::string(id));
        return it == icones_de_app.end() ? std::nullopt : std::optional<Bitmap>(it->second);
    }
    std::optional<Bitmap> icone_do_arquivo(std::string_view caminho, int) override {
        ++pedidos["arquivo:" + std::string(caminho)];
        auto it = icones_de_arquivo.find(std::string(caminho));
        return it == icones_de_arquivo.end() ? std::nullopt : std::optional<Bitmap>(it->second);
    }
    void renovar() override { ++renovacoes; }
};

class FavoritosDoDesktopFalsos final : public FavoritosDoDesktop {
public:
    std::optional<std::vector<std::string>> ids;
    int leituras = 0;
    std::optional<std::vector<std::string>> ler() override {
        ++leituras;
        return ids;
    }
};

// A w × h bitmap of one colour.
inline Bitmap bitmap_liso(int largura, int altura, std::uint8_t b, std::uint8_t g, std::uint8_t r, std::uint8_t a,
                          bool premultiplicado = false) {
    Bitmap x;
    x.largura = largura;
    x.altura = altura;
    x.premultiplicado = premultiplicado;
    for (int i = 0; i < largura * altura; ++i) x.bgra.insert(x.bgra.end(), {b, g, r, a});
    return x;
}

}  // namespace trelvo::plataforma
