#pragma once
// Scriptable processes for tests: which processes exist, which can be
// opened and waited for, which launches fail; every wait and launch recorded.
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "plataforma/processos.hpp"

namespace trelvo::plataforma {

struct ProcessoFalso {
    bool abrivel = true;            // can be opened for waiting
    bool termina = true;            // ends when waited for
    bool imagem = true;             // its image can still be read
    bool de_outro_usuario = false;  // alive, its image not readable by this user
};

class ProcessosFalsos final : public Processos {
public:
    std::uint32_t pid = 100;
    std::optional<std::filesystem::path> exe = std::filesystem::path("/opt/trelvo/trelvo");
    std::map<std::filesystem::path, std::vector<std::uint32_t>> por_arquivo;
    std::optional<std::string> falha_na_lista;
    std::map<std::uint32_t, ProcessoFalso> processos;
    bool falhar_inicio = false;

    struct Espera {
        std::uint32_t pid;
        std::optional<std::chrono::milliseconds> limite;
    };
    std::vector<Espera> esperas;
    std::vector<std::pair<std::filesystem::path, std::vector<std::string>>> iniciados;

    std::uint32_t pid_atual() override { return pid; }
    std::optional<std::filesystem::path> executavel_atual() override { return exe; }
    nucleo::Resultado<std::vector<std::uint32_t>> processos_do_arquivo(const std::filesystem::path& c) override {
        if (falha_na_lista) return nucleo::erro(*falha_na_lista);
        auto it = por_arquivo.find(c);
        return it == por_arquivo.end() ? std::vector<std::uint32_t>{} : it->second;
    }
    std::unique_ptr<ProcessoAberto> abrir(std::uint32_t p) override {
        auto it = processos.find(p);
        if (p == 0 || it == processos.end() || !it->second.abrivel) return nullptr;
        return std::make_unique<Aberto>(*this, p, it->second.termina);
    }
    bool imagem_legivel(std::uint32_t p) override {
        auto it = processos.find(p);
        return it != processos.end() && it->second.imagem;
    }
    bool fora_de_alcance(std::uint32_t p) override {
        auto it = processos.find(p);
        return it != processos.end() && it->second.de_outro_usuario;
    }
    bool iniciar_destacado(const std::filesystem::path& prog, const std::vector<std::string>& args) override {
        std::lock_guard lk(m_);
        iniciados.emplace_back(prog, args);
        return !falhar_inicio;
    }

private:
    class Aberto final : public ProcessoAberto {
    public:
        Aberto(ProcessosFalsos& d, std::uint32_t p, bool t) : dono_(d), pid_(p), termina_(t) {}
        bool esperar(std::optional<std::chrono::milliseconds> limite) override {
            dono_.esperas.push_back({pid_, limite});
            return termina_;
        }

    private:
        ProcessosFalsos& dono_;
        std::uint32_t pid_;
        bool termina_;
    };
    std::mutex m_;
};

}  // namespace trelvo::plataforma
