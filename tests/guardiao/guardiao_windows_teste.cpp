// The guardian program on Windows, against the shell's own taskbar (under
// Wine, that of the desktop named "shell"): a stand-in bar hides it with the
// real guardian watching, and the guardian gives it back.
#include <gtest/gtest.h>
#include <windows.h>

#include "ferramentas/apoio.hpp"
#include "nucleo/ambiente.hpp"
#include "plataforma/processos.hpp"

using namespace trelvo;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

fs::path ao_lado(const char* nome) {
    return plataforma::processos_do_sistema().executavel_atual()->parent_path() / nome;
}

// A process of ours with its handle, ended when the test leaves.
class Processo {
public:
    explicit Processo(const std::vector<fs::path>& argv) {
        std::wstring linha;
        for (const auto& a : argv) linha += L"\"" + a.wstring() + L"\" ";
        STARTUPINFOW si{};
        si.cb = sizeof si;
        if (::CreateProcessW(argv[0].c_str(), linha.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr,
                             &si, &pi_)) {
            ::CloseHandle(pi_.hThread);
        }
    }
    ~Processo() {
        if (!pi_.hProcess) return;
        ::TerminateProcess(pi_.hProcess, 9);
        ::WaitForSingleObject(pi_.hProcess, 10000);
        ::CloseHandle(pi_.hProcess);
    }
    Processo(const Processo&) = delete;
    Processo& operator=(const Processo&) = delete;
    bool iniciado() const { return pi_.hProcess != nullptr; }
    std::uint32_t pid() const { return pi_.dwProcessId; }
    void matar() { ::TerminateProcess(pi_.hProcess, 9); }
    // The exit code; none when it still runs after the limit.
    std::optional<DWORD> esperar(std::chrono::milliseconds limite) {
        if (::WaitForSingleObject(pi_.hProcess, static_cast<DWORD>(limite.count())) != WAIT_OBJECT_0)
            return std::nullopt;
        DWORD c = 0;
        ::GetExitCodeProcess(pi_.hProcess, &c);
        return c;
    }

private:
    PROCESS_INFORMATION pi_{};
};

class GuardiaoWindows : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(teste::esperar_ate([&] { return (barra_ = ::FindWindowW(L"Shell_TrayWnd", nullptr)); }, 30s))
            << "sem Shell_TrayWnd: o desktop não é o do shell";
        ::ShowWindow(barra_, SW_SHOWNA);
        // Every process started from here finds its data in our folder.
        teste::definir_variavel("LOCALAPPDATA", nucleo::utf8_do_caminho(*tmp_));
    }
    void TearDown() override {
        // Whatever happened, the next test (and the desktop) gets its taskbar back.
        ::ShowWindow(barra_, SW_SHOWNA);
        EXPECT_TRUE(teste::esperar_ate([&] { return guardioes().empty(); }, 30s)) << "um guardião ficou rodando";
    }
    std::vector<std::uint32_t> guardioes() {
        auto r = plataforma::processos_do_sistema().processos_do_arquivo(guardiao_);
        return r ? *r : std::vector<std::uint32_t>{};
    }
    std::vector<std::string> restauracoes() {
        std::vector<std::string> v;
        for (auto& l : teste::linhas(teste::ler_arquivo(*tmp_ / "Trelvo" / "trelvo.log")))
            if (l.find("restaurar barra do Windows") != std::string::npos) v.push_back(l);
        return v;
    }
    bool visivel() { return ::IsWindowVisible(barra_); }
    bool restaurada() { return visivel() && !fs::exists(estado_); }
    std::string log() { return teste::ler_arquivo(*tmp_ / "Trelvo" / "trelvo.log"); }

    HWND barra_ = nullptr;
    teste::PastaTemporaria tmp_;
    fs::path estado_ = *tmp_ / "Trelvo" / "barra-windows.estado";
    fs::path guardiao_ = ao_lado(GUARDIAO_EXE);
    fs::path auxiliar_ = ao_lado(AUXILIAR_BARRA);
};

}  // namespace

TEST_F(GuardiaoWindows, BarraMortaTemABarraDeTarefasDeVolta) {
    Processo bar({auxiliar_, guardiao_, "oculta"});
    ASSERT_TRUE(bar.iniciado());
    ASSERT_TRUE(teste::esperar_ate([&] { return fs::exists(estado_) && !visivel(); }, 30s)) << log();
    // The keeper holds it hidden for as long as the bar lives.
    ::ShowWindow(barra_, SW_SHOWNA);
    ASSERT_TRUE(teste::esperar_ate([&] { return !visivel(); }, 30s));
    ASSERT_TRUE(teste::esperar_ate([&] { return !guardioes().empty(); }, 30s));

    bar.matar();
    ASSERT_TRUE(bar.esperar(30s));
    ASSERT_TRUE(teste::esperar_ate([&] { return restaurada(); }, 30s)) << log();
    ASSERT_TRUE(teste::esperar_ate([&] { return guardioes().empty(); }, 30s));
    const auto r = restauracoes();
    ASSERT_EQ(r.size(), 1u) << log();
    EXPECT_EQ(r[0].find("\"pid\":" + std::to_string(bar.pid()) + ","), std::string::npos) << r[0];
    EXPECT_EQ(log().find("não pôde ser aberto"), std::string::npos) << log();
}

TEST_F(GuardiaoWindows, DepoisDeUmaSaidaLimpaOGuardiaoNaoFazNada) {
    Processo bar({auxiliar_, guardiao_, "oculta", "sair"});
    ASSERT_TRUE(bar.iniciado());
    EXPECT_EQ(bar.esperar(30s), std::optional<DWORD>(0));
    EXPECT_TRUE(restaurada());
    ASSERT_TRUE(teste::esperar_ate([&] { return guardioes().empty(); }, 30s));
    const auto r = restauracoes();
    ASSERT_EQ(r.size(), 1u) << log();  // the bar's own
    EXPECT_NE(r[0].find("\"pid\":" + std::to_string(bar.pid()) + ","), std::string::npos) << r[0];
}

TEST_F(GuardiaoWindows, RestaurarDevolveABarraAgora) {
    teste::escrever_arquivo(estado_, "2");
    ::ShowWindow(barra_, SW_HIDE);
    ASSERT_FALSE(visivel());
    Processo g({guardiao_, "--restaurar"});
    ASSERT_TRUE(g.iniciado());
    EXPECT_EQ(g.esperar(30s), std::optional<DWORD>(0));
    EXPECT_TRUE(restaurada());
    EXPECT_EQ(restauracoes().size(), 1u) << log();
}
