// Nothing typed is lost when a panel closes or the program ends (run under com-xvfb): the real
// program, with the notes and to-dos widgets on its bar, gets real keys (xdotool) in its panels
// and the panel closes right after the last key, by Escape, by another window taking the focus,
// by a click on the bare desktop,
// by another panel replacing it, or by SIGTERM of the program, also when the page can't write
// before its window goes. The text must be in config.json afterwards and show when the panel
// opens again. Each start of the program is a child process
// of its own ("rodada"), all on one display, sharing one data folder.
#include <gtest/gtest.h>

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "aplicacao/bandeja.hpp"
#include "app/montagem.hpp"
#include "barra/paineis/paineis.hpp"
#include "casca/casca.hpp"
#include "ferramentas/apoio.hpp"
#include "ferramentas/programa_em_processo.hpp"
#include "nucleo/json.hpp"
#include "plataforma/x11/x11_janela_simples.hpp"

namespace fs = std::filesystem;

namespace {

using namespace std::chrono_literals;
using trelvo::nucleo::Json;

struct Widget {
    std::string id;
    std::string campo;            // where the keys go: the note's text area, the new to-do's field
    std::string lista;            // what shows the saved text when the panel opens again
    std::string depois_do_texto;  // keys that commit the text ("Return" adds the to-do)
};

const Widget kNotas{"notas", "textarea.notas-texto", "textarea.notas-texto", ""};
const Widget kTarefas{"tarefas", ".tarefas-painel .linha-nova input", ".tarefas-lista", "Return"};

std::string aspas(const std::string& s) { return Json(s).dump(); }

Json ler_config(const fs::path& arquivo) {
    if (!fs::exists(arquivo)) return nullptr;
    auto j = Json::parse(teste::ler_arquivo(arquivo), nullptr, false);
    return j.is_discarded() ? Json(nullptr) : j;
}

// Whether the widget's stored options hold the text: in a note, or as a to-do.
bool guardado(const Json& c, const Widget& w, const std::string& texto) {
    if (!c.is_object() || !c.contains("opcoesWidgets") || !c["opcoesWidgets"].contains(w.id)) return false;
    const Json& o = c["opcoesWidgets"][w.id];
    const Json lista = o.value(w.id == "notas" ? "notas" : "itens", Json::array());
    if (!lista.is_array()) return false;
    for (const auto& item : lista)
        if (item.is_object() && item.value("texto", "").find(texto) != std::string::npos) return true;
    return false;
}

// One start of the program, driven from a thread of its own while the program runs.
class Rodada {
public:
    Rodada(trelvo::casca::Aplicacao& app, fs::path arquivo) : app_(app), arquivo_(std::move(arquivo)) {
        ouvinte_ = app_.ouvir("teste-estado", [this](const trelvo::casca::EventoApp& e) {
            std::lock_guard lk(m_);
            estado_ = e.payload;
            ++n_estado_;
            cv_.notify_all();
        });
        ouvinte_resposta_ = app_.ouvir("teste-abrir", [this](const trelvo::casca::EventoApp& e) {
            std::lock_guard lk(m_);
            if (e.payload.is_object() && e.payload["n"].is_number_integer())
                respostas_.insert(e.payload["n"].get<long>());
            cv_.notify_all();
        });
        ouvinte_cartao_ = app_.ouvir("cartao-aberto", [this](const trelvo::casca::EventoApp& e) {
            std::lock_guard lk(m_);
            if (e.payload.is_object() && e.payload.value("aberto", false) && e.payload["widget"].is_string())
                aberturas_.push_back(e.payload["widget"].get<std::string>());
            cv_.notify_all();
        });
    }
    ~Rodada() {
        app_.deixar_de_ouvir(ouvinte_);
        app_.deixar_de_ouvir(ouvinte_cartao_);
        app_.deixar_de_ouvir(ouvinte_resposta_);
    }

    int falhas() const { return falhas_; }

    void verificar(bool ok, const std::string& o_que) {
        std::printf("%s %s\n", ok ? "ok  " : "FALHA", o_que.c_str());
        if (!ok) ++falhas_;
    }

    std::shared_ptr<trelvo::casca::Janela> visivel(const std::string& rotulo) {
        auto j = app_.janela(rotulo);
        return j && j->visivel().ok() && j->visivel().valor() ? j : nullptr;
    }
    // The newest visible panel other than those in `fora` (panels are numbered as they are
    // created, and the one being opened is always newer than the one it replaces).
    std::shared_ptr<trelvo::casca::Janela> painel_visivel(const std::set<std::string>& fora = {}) {
        std::shared_ptr<trelvo::casca::Janela> p;
        long maior = -1;
        for (const auto& r : app_.rotulos()) {
            if (r.rfind("painel-", 0) != 0 || fora.count(r)) continue;
            const long n = std::strtol(r.c_str() + 7, nullptr, 10);
            if (n <= maior) continue;
            if (auto j = visivel(r)) {
                p = j;
                maior = n;
            }
        }
        return p;
    }

    // How many openings of the widget's panel the back end has logged so far.
    std::size_t aberturas_no_log(const Widget& w) const {
        std::size_t n = 0;
        for (const auto& l : teste::linhas(teste::ler_arquivo(arquivo_.parent_path() / "trelvo.log")))
            if (l.find("\"abrir painel-") != std::string::npos && l.find(" widget=" + w.id + " ") != std::string::npos)
                ++n;
        return n;
    }

    std::shared_ptr<trelvo::casca::Janela> barra() {
        std::shared_ptr<trelvo::casca::Janela> b;
        teste::esperar_ate([&] { return (b = visivel("main")) != nullptr; }, 60s);
        return b;
    }

    // Whether the page runs what it is sent: a script sent before the page has loaded is lost,
    // so the question repeats (it is harmless) until one answer comes.
    bool pagina_responde(const std::shared_ptr<trelvo::casca::Janela>& b) {
        const auto fim = std::chrono::steady_clock::now() + 60s;
        long primeiro;
        {
            std::lock_guard lk(m_);
            primeiro = pedidos_ + 1;
        }
        while (std::chrono::steady_clock::now() < fim) {
            long n;
            {
                std::lock_guard lk(m_);
                n = ++pedidos_;
            }
            b->avaliar_script("window.__TRELVO__.emitir('teste-abrir', { n: " + std::to_string(n) + " })");
            std::unique_lock lk(m_);
            if (cv_.wait_for(lk, 2s, [&] { return !respostas_.empty() && *respostas_.rbegin() >= primeiro; }))
                return true;
        }
        return false;
    }

    // Asks for the widget's panel as a click on its tile does. A panel closed a moment ago doesn't
    // open again at once, so the request repeats until the back end announces the opening; then
    // the new panel has its time to show (a repeat would close it again: a second click on the
    // same tile closes its panel). A repeat goes only once the previous request has been
    // answered: on a loaded machine the page can hold two requests and run them back to back.
    std::shared_ptr<trelvo::casca::Janela> abrir(const Widget& w) {
        auto b = barra();
        if (!b) return nullptr;
        std::set<std::string> antes;
        for (const auto& r : app_.rotulos())
            if (r.rfind("painel-", 0) == 0 && visivel(r)) antes.insert(r);
        if (!pagina_responde(b)) return nullptr;
        const auto fim = std::chrono::steady_clock::now() + 60s;
        bool anunciado = false;
        const std::size_t no_log = aberturas_no_log(w);
        while (!anunciado && std::chrono::steady_clock::now() < fim) {
            std::size_t vistas;
            long n;
            {
                std::lock_guard lk(m_);
                vistas = aberturas_.size();
                n = ++pedidos_;
            }
            const std::string num = std::to_string(n);
            b->avaliar_script("window.__TRELVO__.invocar('abrir_painel', { widget: " + aspas(w.id) +
                              ", centro: 960, largura: 320, altura: 400 }).then(() => null, () => null)"
                              ".then(() => window.__TRELVO__.emitir('teste-abrir', { n: " +
                              num + " }))");
            const auto foi_anunciado = [&] {
                for (std::size_t i = vistas; i < aberturas_.size(); ++i)
                    if (aberturas_[i] == w.id) return true;
                return false;
            };
            std::unique_lock lk(m_);
            // The request's answer first (however long the page takes to run it), then a moment
            // for the announcement.
            const bool respondido = cv_.wait_until(lk, fim, [&] { return respostas_.count(n) > 0; });
            anunciado = cv_.wait_for(lk, 2s, foi_anunciado);
            // The announcement reaches this listener through the main loop, which a loaded
            // machine can hold up: the back end's log says whether the opening began.
            lk.unlock();
            if (!anunciado) anunciado = aberturas_no_log(w) > no_log;
            if (!respondido) break;
        }
        if (!anunciado) return nullptr;
        std::shared_ptr<trelvo::casca::Janela> p;
        teste::esperar_ate([&] { return (p = painel_visivel(antes)) != nullptr; }, 30s);
        return p;
    }

    // What the panel's page shows: whether its window has the focus, whether the field has it,
    // and the text of the list.
    Json estado(const std::shared_ptr<trelvo::casca::Janela>& p, const Widget& w) {
        std::uint64_t antes;
        {
            std::lock_guard lk(m_);
            antes = n_estado_;
        }
        p->avaliar_script("(() => { const c = document.querySelector(" + aspas(w.campo) +
                          "); const l = document.querySelector(" + aspas(w.lista) +
                          "); window.__TRELVO__.emitir('teste-estado', { foco: document.hasFocus(), "
                          "campo: !!c && document.activeElement === c, "
                          "texto: l ? (l.value ?? l.textContent) : null }); })()");
        std::unique_lock lk(m_);
        if (!cv_.wait_for(lk, 3s, [&] { return n_estado_ > antes; })) return nullptr;
        return estado_;
    }

    // From now on the page's saves never reach the back end (the bridge drops the messages that
    // carry them), as for a page too busy to write before its window goes: only what the page
    // reported of its unsaved text can be written, by the back end.
    bool reter_gravacoes(const std::shared_ptr<trelvo::casca::Janela>& p) {
        std::uint64_t antes;
        {
            std::lock_guard lk(m_);
            antes = n_estado_;
        }
        p->avaliar_script(
            "(() => { const c = window.webkit.messageHandlers.trelvo; const proto = Object.getPrototypeOf(c);"
            " const enviar = proto.postMessage; proto.postMessage = function (t) {"
            " if (typeof t === 'string' && t.includes('\"comando\":\"salvar_opcoes_widget\"')) return;"
            " return enviar.call(this, t); };"
            " window.__TRELVO__.emitir('teste-estado', { retido: true }); })()");
        std::unique_lock lk(m_);
        return cv_.wait_for(lk, 10s, [&] { return n_estado_ > antes && estado_.value("retido", false); });
    }

    // Whether the back end logged that it wrote what the panel's page reported and did not save.
    bool rascunho_gravado_no_log(const std::string& rotulo, const Widget& w) const {
        return teste::ler_arquivo(arquivo_.parent_path() / "trelvo.log")
                   .find("a página de " + rotulo + " saiu sem gravar " + w.id + "; gravado o que ela informou") !=
               std::string::npos;
    }

    // The panel and its field have the keyboard (X focus on the panel window too).
    // On failure, `visto` tells what was seen last.
    bool pronto_para_digitar(const std::shared_ptr<trelvo::casca::Janela>& p, const Widget& w, std::string& visto) {
        const auto nativa = p->janela_nativa();
        return teste::esperar_ate(
            [&] {
                Json e = estado(p, w);
                visto = p->rotulo() + " mostra " + e.dump();
                if (!e.is_object() || !e.value("foco", false) || !e.value("campo", false)) return false;
                const std::string foco = teste::saida_de("xdotool getactivewindow 2>/dev/null");
                visto += ", janela ativa " + foco;
                return nativa.ok() && std::strtoll(foco.c_str(), nullptr, 10) == *nativa;
            },
            30s);
    }

    // Closed as a panel: its window gone, or off the screen and no longer the current panel (a
    // closed panel's window loads its page again to serve the next one).
    bool fechada(const std::shared_ptr<trelvo::casca::Janela>& p) {
        return teste::esperar_ate(
            [&] {
                if (app_.janela(p->rotulo()) == nullptr) return true;
                auto paineis = trelvo::barra::paineis_do_app(app_);
                const auto v = p->visivel();
                return paineis && paineis->rotulo_atual() != p->rotulo() && v.ok() && !*v;
            },
            10s);
    }

    // The text reached config.json and the panel shows it when it opens again; then it closes.
    // A closed panel's window goes off the screen before its page has written what it held (it
    // writes, then loads its page again), so the file is waited on.
    void conferir(const Widget& w, const std::string& texto, const std::string& caso,
                  std::chrono::seconds espera = 10s) {
        verificar(teste::esperar_ate([&] { return guardado(ler_config(arquivo_), w, texto); }, espera),
                  caso + ": \"" + texto + "\" em config.json");
        auto p = abrir(w);
        verificar(p != nullptr, caso + ": o painel de " + w.id + " abriu de novo");
        if (!p) return;
        Json e;
        bool mostra = teste::esperar_ate(
            [&] {
                e = estado(p, w);
                return e.is_object() && e["texto"].is_string() &&
                       e["texto"].get<std::string>().find(texto) != std::string::npos;
            },
            40s);
        verificar(mostra, caso + ": o painel reaberto mostra \"" + texto + "\"" +
                              (mostra ? "" : " (" + p->rotulo() + " mostra " + e.dump() + ")"));
        p->avaliar_script("window.__TRELVO__.invocar('fechar_painel', {})");
        verificar(fechada(p), caso + ": o painel reaberto fechou");
    }

    // Opens the panel, waits until its field has the keyboard, and types the text (and the keys
    // that commit it) followed at once by `fechar` (an xdotool command, so that the close comes
    // within milliseconds of the last key). Returns the panel.
    std::shared_ptr<trelvo::casca::Janela> digitar(const Widget& w, const std::string& texto, const std::string& fechar,
                                                   const std::string& caso, bool reter = false) {
        auto p = abrir(w);
        verificar(p != nullptr, caso + ": o painel de " + w.id + " abriu");
        if (!p) return nullptr;
        if (reter) verificar(reter_gravacoes(p), caso + ": as gravações da página ficam retidas");
        std::string visto;
        const bool pronto = pronto_para_digitar(p, w, visto);
        verificar(pronto, caso + ": o campo de " + w.id + " tem o teclado" + (pronto ? "" : " (" + visto + ")"));
        // `type` takes every later word as text, so each step is an xdotool of its own; the
        // next one starts within a few milliseconds.
        std::string cmd = "xdotool type --delay 15 " + aspas(texto);
        if (!w.depois_do_texto.empty()) cmd += " && xdotool key " + w.depois_do_texto;
        if (!fechar.empty()) cmd += " && xdotool " + fechar;
        const int rc = std::system(cmd.c_str());
        verificar(rc == 0, caso + ": " + cmd);
        return p;
    }

    trelvo::casca::Aplicacao& app() { return app_; }

private:
    trelvo::casca::Aplicacao& app_;
    fs::path arquivo_;
    std::uint64_t ouvinte_ = 0;
    std::uint64_t ouvinte_cartao_ = 0;
    std::uint64_t ouvinte_resposta_ = 0;
    std::vector<std::string> aberturas_;  // the widgets of the openings announced, in order
    std::mutex m_;
    std::condition_variable cv_;
    Json estado_;
    std::set<long> respostas_;
    long pedidos_ = 0;
    std::uint64_t n_estado_ = 0;
    int falhas_ = 0;
};

// The ways a panel closes while the program runs, for one widget; then another window in
// front of nothing more. `outra` is another program's window that can take the focus.
void fechar_de_cada_jeito(Rodada& r, const Widget& w, const Widget& outro,
                          trelvo::plataforma::JanelaX11Simples& outra) {
    {
        const std::string t = w.id + " esc";
        auto p = r.digitar(w, t, "key Escape", w.id + "/Escape");
        if (p) r.verificar(r.fechada(p), w.id + "/Escape: o painel fechou");
        r.conferir(w, t, w.id + "/Escape");
    }
    {
        const std::string t = w.id + " foco";
        auto p = r.digitar(w, t, "windowactivate " + std::to_string(outra.id()), w.id + "/foco");
        if (p) r.verificar(r.fechada(p), w.id + "/foco: o painel fechou quando outra janela tomou o foco");
        r.conferir(w, t, w.id + "/foco");
    }
    {
        // A click on the bare desktop: the window manager leaves no window active.
        const std::string t = w.id + " mesa";
        auto p = r.digitar(w, t, "mousemove 1800 1000 click 1", w.id + "/mesa");
        if (p) r.verificar(r.fechada(p), w.id + "/mesa: o painel fechou com um clique na área de trabalho");
        r.conferir(w, t, w.id + "/mesa");
    }
    {
        const std::string t = w.id + " troca";
        auto p = r.digitar(w, t, "", w.id + "/troca");
        if (p) {
            // Right after the last key, as a click on another tile does.
            r.app().janela("main")->avaliar_script("window.__TRELVO__.invocar('abrir_painel', { widget: " +
                                                   aspas(outro.id) + ", centro: 700, largura: 320, altura: 400 })");
            r.verificar(r.fechada(p), w.id + "/troca: o painel deu lugar ao de " + outro.id);
            // The new panel is closed once it shows, so that it doesn't stand in for the next one.
            std::shared_ptr<trelvo::casca::Janela> novo;
            teste::esperar_ate([&] { return (novo = r.painel_visivel({p->rotulo()})) != nullptr; }, 30s);
            r.verificar(novo != nullptr, w.id + "/troca: o painel de " + outro.id + " apareceu");
            // A panel shown before its page runs scripts would drop the request: ask once it answers.
            r.verificar(novo && r.pagina_responde(novo),
                        w.id + "/troca: a página do painel de " + outro.id + " responde");
            if (novo) {
                novo->avaliar_script("window.__TRELVO__.invocar('fechar_painel', {})");
                r.verificar(r.fechada(novo), w.id + "/troca: o painel de " + outro.id + " fechou");
            }
        }
        r.conferir(w, t, w.id + "/troca");
    }
}

// A page that can't confirm its save before its window goes (the shell gives up after
// kEsperaDescargaMs): what it reported of the text is written by the back end.
void fechar_sem_a_pagina_gravar(Rodada& r, const Widget& w) {
    const std::string t = w.id + " retida";
    auto p = r.digitar(w, t, "key Escape", w.id + "/retida", true);
    if (!p) return;
    r.verificar(r.fechada(p), w.id + "/retida: o painel fechou");
    r.conferir(w, t, w.id + "/retida", 40s);
    r.verificar(r.rascunho_gravado_no_log(p->rotulo(), w), w.id + "/retida: o programa gravou o que a página informou");
}

// Runs the program in this process with `roteiro` on a thread of its own; the exit code of the
// program is checked too. Returns the number of failures.
int rodar_programa(const fs::path& arquivo, const std::function<void(Rodada&)>& roteiro) {
    trelvo::app::PecasDaPartida p = trelvo::app::pecas_do_programa();
    int falhas = 0;
    const int codigo = teste::rodar_conduzido(p, [&](trelvo::casca::Aplicacao& app) {
        Rodada r(app, arquivo);
        r.verificar(r.barra() != nullptr, "a barra apareceu");
        try {
            roteiro(r);
        } catch (const std::exception& e) {
            r.verificar(false, std::string("exceção: ") + e.what());
            teste::sair_pela_bandeja(app);
        }
        falhas = r.falhas();
    });
    std::printf("%s o programa saiu com %d\n", codigo == 0 ? "ok  " : "FALHA", codigo);
    return falhas + (codigo == 0 ? 0 : 1);
}

void sair_pela_bandeja(Rodada& r) {
    r.app().no_principal([&app = r.app()] { trelvo::aplicacao::ao_escolher_menu_bandeja(app, "bandeja-sair"); });
}

// Types in the widget's panel and ends the program with SIGTERM right after the last key.
// `reter`: the page's saves never reach the back end.
void digitar_e_terminar(Rodada& r, const Widget& w, bool reter = false) {
    auto p = r.digitar(w, w.id + " sigterm", "", w.id + "/SIGTERM", reter);
    if (!p) {
        sair_pela_bandeja(r);
        return;
    }
    ::kill(::getpid(), SIGTERM);
}

// The three starts of the program, each run by a process of its own.
int primeira_rodada(const fs::path& arquivo) {
    // The three closes of a running program, for both widgets; then SIGTERM right after a to-do
    // is typed.
    return rodar_programa(arquivo, [&](Rodada& r) {
        auto outra = trelvo::plataforma::JanelaX11Simples::criar("outra", "outra", {100, 300, 500, 400});
        r.verificar(outra != nullptr, "outra janela criada");
        if (!outra) return sair_pela_bandeja(r);
        outra->mostrar();
        fechar_de_cada_jeito(r, kNotas, kTarefas, *outra);
        fechar_sem_a_pagina_gravar(r, kNotas);
        fechar_de_cada_jeito(r, kTarefas, kNotas, *outra);
        digitar_e_terminar(r, kTarefas);
    });
}

int segunda_rodada(const fs::path& arquivo) {
    // The to-do shows; then SIGTERM right after a note is typed, in a page whose saves never
    // reach the back end: what it reported is written at the exit.
    return rodar_programa(arquivo, [&](Rodada& r) {
        r.conferir(kTarefas, "tarefas sigterm", "tarefas/SIGTERM");
        digitar_e_terminar(r, kNotas, true);
    });
}

int terceira_rodada(const fs::path& arquivo) {
    // The note shows.
    return rodar_programa(arquivo, [&](Rodada& r) {
        r.conferir(kNotas, "notas sigterm", "notas/SIGTERM");
        sair_pela_bandeja(r);
    });
}

constexpr const char* kVarRodada = "TRELVO_TESTE_RODADA";

// Runs start `n` in a new process: this test program executed again, which finds `n` in the
// environment (a fork alone would copy the locks that other threads of the libraries hold).
int em_processo_filho(int n) {
    std::fflush(stdout);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setenv(kVarRodada, std::to_string(n).c_str(), 1);
        const std::string filtro = "--gtest_filter=PontaAPonta.NadaDigitadoSePerdeAoFechar";
        char* const argv[] = {const_cast<char*>("contexto_fechar_xvfb"), const_cast<char*>(filtro.c_str()), nullptr};
        ::execv("/proc/self/exe", argv);
        std::printf("FALHA execv: %s\n", std::strerror(errno));
        std::fflush(stdout);
        ::_exit(127);
    }
    int st = 0;
    if (pid < 0 || ::waitpid(pid, &st, 0) != pid) return -1;
    return WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
}

// In a process started by em_processo_filho: runs its start and leaves with 0 when all went well.
[[noreturn]] void rodada_deste_processo(const char* n) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const char* dados = std::getenv("LOCALAPPDATA");
    const fs::path arquivo = fs::path(dados ? dados : "") / "Trelvo" / "config.json";
    int falhas = 1;
    try {
        const std::string qual = n;
        falhas = qual == "1"   ? primeira_rodada(arquivo)
                 : qual == "2" ? segunda_rodada(arquivo)
                 : qual == "3" ? terceira_rodada(arquivo)
                               : 1;
    } catch (const std::exception& e) {
        std::printf("FALHA exceção na rodada: %s\n", e.what());
    }
    std::fflush(stdout);
    ::_exit(falhas == 0 ? 0 : 1);
}

TEST(PontaAPonta, NadaDigitadoSePerdeAoFechar) {
    if (const char* n = std::getenv(kVarRodada)) rodada_deste_processo(n);
    ASSERT_NE(std::getenv("DISPLAY"), nullptr);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    teste::PastaTemporaria tmp;
    teste::usar_pastas_do_usuario(*tmp);
    const fs::path arquivo = *tmp / "Trelvo" / "config.json";
    fs::create_directories(arquivo.parent_path());
    {
        std::ofstream f(arquivo);
        f << R"({"idioma":"pt-BR","consentimentoRespondido":true,"boasVindasConcluida":true,"barraWindows":"manter",)"
             R"("widgets":["notas","tarefas"]})";
    }

    EXPECT_EQ(em_processo_filho(1), 0);
    EXPECT_TRUE(guardado(ler_config(arquivo), kTarefas, "tarefas sigterm")) << ler_config(arquivo).dump(2);
    EXPECT_EQ(em_processo_filho(2), 0);
    EXPECT_TRUE(guardado(ler_config(arquivo), kNotas, "notas sigterm")) << ler_config(arquivo).dump(2);
    // Written by the back end at the exit: the page's saves never reached it.
    EXPECT_NE(teste::ler_arquivo(arquivo.parent_path() / "trelvo.log")
                  .find("uma página saiu sem gravar notas; gravado o que ela informou"),
              std::string::npos);
    EXPECT_EQ(em_processo_filho(3), 0);

    // The program's own account of what happened, for a failure seen only on another machine.
    if (::testing::Test::HasFailure())
        std::printf("trelvo.log:\n%s\n", teste::ler_arquivo(arquivo.parent_path() / "trelvo.log").c_str());
}

}  // namespace
