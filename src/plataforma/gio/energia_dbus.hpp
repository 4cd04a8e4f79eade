#pragma once
// The screen's brightness set through logind, and the energy saver followed
// through the power-profiles daemon (net.hadess.PowerProfiles), over D-Bus.
#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "nucleo/thread.hpp"
#include "plataforma/medidores.hpp"

namespace trelvo::plataforma {

struct OpcoesDbusEnergia {
    // Empty: the system bus; tests give a private bus's address.
    std::string endereco;
    // Every call's limit: a peer that hangs fails the call.
    std::chrono::milliseconds limite{3000};
};

// SetBrightness on the caller's own session object
// (/org/freedesktop/login1/session/auto), which logind allows to the active
// session without a password. A failure gives the bus's text.
nucleo::Status definir_brilho_logind(const OpcoesDbusEnergia& op, const std::string& dispositivo, std::uint32_t nivel);

// The backlight read under /sys (raiz) and set through logind.
class ControleBrilhoLinux final : public ControleBrilho {
public:
    ControleBrilhoLinux(std::filesystem::path raiz, OpcoesDbusEnergia op)
        : raiz_(std::move(raiz)), op_(std::move(op)) {}
    std::optional<LuzDaTela> ler() override;
    nucleo::Status definir(const std::string& dispositivo, std::uint32_t nivel) override;

private:
    std::filesystem::path raiz_;
    OpcoesDbusEnergia op_;
};

// The active power profile, watched on a thread of its own with its own main
// loop: answering never waits on the bus. "power-saver" is the energy saver.
// Without the daemon (or the bus) it answers none and logs that once.
class VigiaPerfilEnergia final : public PerfilEnergia {
public:
    explicit VigiaPerfilEnergia(OpcoesDbusEnergia op = {});
    ~VigiaPerfilEnergia() override;
    VigiaPerfilEnergia(const VigiaPerfilEnergia&) = delete;
    VigiaPerfilEnergia& operator=(const VigiaPerfilEnergia&) = delete;

    // Starts the watching thread (once); an error text when it can't start.
    nucleo::Status iniciar();
    // Stops and joins it; also done by the destructor.
    void parar();

    std::optional<bool> economia() override;
    // Bumped on every change of what economia() answers (for tests).
    std::uint64_t versao() const { return versao_.load(); }

    // What the thread's callbacks report; public for them only.
    void perfil(const std::string& nome);
    void sem_perfil(const std::string& motivo);

private:
    void executar();

    OpcoesDbusEnergia op_;
    std::mutex m_;
    void* contexto_ = nullptr;  // the thread's GMainContext while it runs
    void* laco_ = nullptr;      // its GMainLoop
    bool parado_ = false;
    // -1 unknown or unavailable, 0 off, 1 on.
    std::atomic<int> estado_{-1};
    std::atomic<std::uint64_t> versao_{0};
    nucleo::Trabalhador trabalhador_{"perfil-energia", "sistema"};
};

}  // namespace trelvo::plataforma
