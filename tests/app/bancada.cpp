// The bar's benchmark: the real program in this process on a virtual display
// (run by scripts/bancada under com-xvfb), measured from outside its pages.
// It prints one line "medida <chave> <valor>" per figure and fails only when
// it cannot measure; it asserts nothing about speed.
//
//   trelvo_bancada partida  --pasta DIR
//       start to bar painted, then quits.
//   trelvo_bancada completa --pasta DIR [--ocioso S] [--chamadas N]
//                           [--aberturas N] [--imersao S] [--passo-imersao MS]
//                           [--aberto MS] [--repouso sim]
//       idle processor and wake-ups, IPC round trip, memory with the spare
//       panel and the settings window, click to panel content painted on the
//       spare path (gallery and a widget panel) and memory drift while panels
//       open and close every few seconds (each panel closed MS after its
//       content painted, 300 unless told); --repouso sim: then memory at rest,
//       once the idle panels have moved to a fresh web process.
// --aceleracao forces one compositing policy on every view, --composicao
// camadas turns WebKit's compositing mode on (the program keeps it off),
// --limite-memoria gives the web process a memory limit it watches itself
// every --intervalo-memoria seconds (default 30), --cache navegador switches
// WebKit to its web-browser cache model (the program uses the document
// viewer's), --paineis barra puts the panels in the bar's web process, never
// renewed (the program gives them a process of their own); at rest is then
// after the idle minute that would have renewed them.
#include <dirent.h>
#include <malloc.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/montagem.hpp"
#include "barra/paineis/paineis.hpp"
#include "barra/paineis/painel.hpp"
#include "casca/casca.hpp"
#include "casca/gtk.hpp"
#include "contexto/contexto.hpp"
#include "ferramentas/programa_em_processo.hpp"
#include "nucleo/alocador.hpp"
#include "nucleo/despacho/tabela.hpp"
#include "nucleo/json.hpp"
#include "nucleo/utilidades.hpp"

#include <glib.h>

// Last: Xlib's macros (Status) would clash with the project's names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#undef Status

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Relogio = std::chrono::steady_clock;

namespace {

const Relogio::time_point kInicio = Relogio::now();
// The same moment on the clock /proc/self/stat counts the process's start on
// (since boot), to tell what the dynamic loader took before this file's
// static initialisation, which is where every figure counts from.
const double kInicioDesdeOBootMs = [] {
    timespec t{};
    clock_gettime(CLOCK_BOOTTIME, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}();
// The same moment on the wall clock, which the pages' performance.timeOrigin
// is read on.
const std::chrono::system_clock::time_point kInicioParede = std::chrono::system_clock::now();

double ms_desde(Relogio::time_point a, Relogio::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

void medida(const std::string& chave, double valor) { std::printf("medida %s %.3f\n", chave.c_str(), valor); }

// The GTK main thread's longest stretch of work between two waits of its
// loop (the loop's poll is wrapped, so measuring wakes nothing): the longest
// a click or a frame could wait on it.
std::atomic<double> g_maior_estol_ms{0};
Relogio::time_point g_fim_da_espera;  // main thread only
GPollFunc g_poll_original = nullptr;

gint poll_medido(GPollFD* fds, guint n, gint espera) {
    const auto agora = Relogio::now();
    if (g_fim_da_espera != Relogio::time_point{}) {
        const double ms = ms_desde(g_fim_da_espera, agora);
        for (double m = g_maior_estol_ms.load(); ms > m && !g_maior_estol_ms.compare_exchange_weak(m, ms);) {}
    }
    const gint r = g_poll_original(fds, n, espera);
    g_fim_da_espera = Relogio::now();
    return r;
}

double tomar_maior_estol() { return g_maior_estol_ms.exchange(0); }
void nota(const std::string& texto) { std::printf("nota %s\n", texto.c_str()); }

// ---------------------------------------------------------------- the screen

// A window's inside on the screen, in physical pixels.
struct Lugar {
    int x, y, largura, altura;
};

// Reads what the screen shows of a window, from the root window (always
// viewable, so a window being mapped cannot make the read fail).
class Tela {
public:
    Tela() : d_(XOpenDisplay(nullptr)) {}
    ~Tela() {
        if (d_) XCloseDisplay(d_);
    }
    Tela(const Tela&) = delete;
    Tela& operator=(const Tela&) = delete;

    // The share of the rectangle's pixels (every 4th in each direction) that
    // are pure white, the engine's colour for a page not painted yet; none
    // when nothing of it can be read.
    std::optional<double> branco(int x, int y, int largura, int altura) {
        if (!d_) return std::nullopt;
        const int sl = DisplayWidth(d_, DefaultScreen(d_)), sa = DisplayHeight(d_, DefaultScreen(d_));
        const int x0 = std::max(0, x), y0 = std::max(0, y);
        const int x1 = std::min(sl, x + largura), y1 = std::min(sa, y + altura);
        if (x1 <= x0 || y1 <= y0) return std::nullopt;
        XImage* img = XGetImage(d_, DefaultRootWindow(d_), x0, y0, static_cast<unsigned>(x1 - x0),
                                static_cast<unsigned>(y1 - y0), AllPlanes, ZPixmap);
        if (!img) return std::nullopt;
        const unsigned long rgb = img->red_mask | img->green_mask | img->blue_mask;
        long brancos = 0, todos = 0;
        for (int j = 0; j < y1 - y0; j += 4)
            for (int i = 0; i < x1 - x0; i += 4) {
                ++todos;
                brancos += (XGetPixel(img, i, j) & rgb) == rgb;
            }
        XDestroyImage(img);
        return todos ? std::optional<double>(double(brancos) / todos) : std::nullopt;
    }

    // The share of the rectangle's pixels (every 4th in each direction) in neither panel background
    // colour: what of a panel's region the user sees as content; none when nothing can be read.
    std::optional<double> conteudo(int x, int y, int largura, int altura) {
        if (!d_) return std::nullopt;
        const int sl = DisplayWidth(d_, DefaultScreen(d_)), sa = DisplayHeight(d_, DefaultScreen(d_));
        const int x0 = std::max(0, x), y0 = std::max(0, y);
        const int x1 = std::min(sl, x + largura), y1 = std::min(sa, y + altura);
        if (x1 <= x0 || y1 <= y0) return std::nullopt;
        XImage* img = XGetImage(d_, DefaultRootWindow(d_), x0, y0, static_cast<unsigned>(x1 - x0),
                                static_cast<unsigned>(y1 - y0), AllPlanes, ZPixmap);
        if (!img) return std::nullopt;
        const auto cor = [](const trelvo::casca::Cor& c) {
            return (static_cast<unsigned long>(c.r) << 16) | (static_cast<unsigned long>(c.g) << 8) | c.b;
        };
        const unsigned long claro = cor(trelvo::barra::kFundoPainelClaro),
                            escuro = cor(trelvo::barra::kFundoPainelEscuro);
        long outros = 0, todos = 0;
        for (int j = 0; j < y1 - y0; j += 4)
            for (int i = 0; i < x1 - x0; i += 4) {
                ++todos;
                const unsigned long px = XGetPixel(img, i, j) & 0xffffff;
                outros += px != claro && px != escuro;
            }
        XDestroyImage(img);
        return todos ? std::optional<double>(double(outros) / todos) : std::nullopt;
    }

    // Where a window's inside is on the screen and its size, as the X server has them now: the
    // shell's cached place follows the window manager's configure events, and while the manager
    // is still placing a window just mapped it may say a place the window is not at (the screen's
    // corner). None while the window is not viewable, or gone (an error on this connection, not
    // the program's, is ignored by the toolkit's handler).
    std::optional<Lugar> lugar(unsigned long janela) {
        if (!d_ || !janela) return std::nullopt;
        XWindowAttributes a;
        if (!XGetWindowAttributes(d_, janela, &a) || a.map_state != IsViewable) return std::nullopt;
        int x = 0, y = 0;
        Window filho = 0;
        if (!XTranslateCoordinates(d_, janela, DefaultRootWindow(d_), 0, 0, &x, &y, &filho)) return std::nullopt;
        return Lugar{x, y, a.width, a.height};
    }

    // A click as the user's: the pointer moved there, a button pressed and released through the
    // X server (XTest); the time of the press.
    std::optional<Relogio::time_point> clicar(int x, int y, unsigned botao) {
        if (!d_) return std::nullopt;
        XTestFakeMotionEvent(d_, -1, x, y, 0);
        XSync(d_, False);
        std::this_thread::sleep_for(30ms);
        XTestFakeButtonEvent(d_, botao, True, 0);
        XSync(d_, False);
        const auto t = Relogio::now();
        std::this_thread::sleep_for(20ms);
        XTestFakeButtonEvent(d_, botao, False, 0);
        XSync(d_, False);
        return t;
    }

private:
    Display* d_;
};

// What a window repaints while it lives, read through the X damage extension
// on a connection of its own: the rectangles its view drew, counted by size.
class Repinturas {
public:
    explicit Repinturas(unsigned long janela) : d_(XOpenDisplay(nullptr)) {
        int erro = 0;
        if (!d_ || !janela || !XDamageQueryExtension(d_, &base_, &erro)) return;
        dano_ = XDamageCreate(d_, janela, XDamageReportRawRectangles);
        XSync(d_, False);
    }
    ~Repinturas() {
        if (dano_) XDamageDestroy(d_, dano_);
        if (d_) XCloseDisplay(d_);
    }
    Repinturas(const Repinturas&) = delete;
    Repinturas& operator=(const Repinturas&) = delete;

    // "N rectangles: 65 x 30 31, 1920 x 54 14, ...", the most frequent sizes first.
    std::string resumo() {
        if (!dano_) return "not read (no window or no X damage extension)";
        XSync(d_, False);
        std::map<std::pair<int, int>, long> por_tamanho;
        long n = 0;
        while (XPending(d_) > 0) {
            XEvent e;
            XNextEvent(d_, &e);
            if (e.type != base_ + XDamageNotify) continue;
            const auto& a = reinterpret_cast<XDamageNotifyEvent*>(&e)->area;
            ++n;
            ++por_tamanho[{a.width, a.height}];
        }
        std::vector<std::pair<long, std::pair<int, int>>> v;
        for (const auto& [t, k] : por_tamanho) v.emplace_back(k, t);
        std::sort(v.rbegin(), v.rend());
        std::string r = std::to_string(n) + " rectangles";
        for (std::size_t i = 0; i < v.size() && i < 6; ++i)
            r += (i ? ", " : ": ") + std::to_string(v[i].second.first) + " x " + std::to_string(v[i].second.second) +
                 " " + std::to_string(v[i].first);
        return r;
    }

private:
    Display* d_;
    int base_ = 0;
    Damage dano_ = 0;
};

// ---------------------------------------------------------------- /proc

// A process may end while its file is read: what was read then is empty.
std::string ler(const std::string& caminho) {
    auto r = trelvo::nucleo::ler_arquivo(caminho);
    return r ? *r : std::string();
}

// Fields of /proc/PID/stat after the command name (field 3 is index 0).
std::vector<std::string> campos_stat(const std::string& caminho) {
    const std::string s = ler(caminho);
    const auto fim = s.rfind(')');
    if (fim == std::string::npos) return {};
    std::istringstream in(s.substr(fim + 2));
    std::vector<std::string> r;
    for (std::string c; in >> c;) r.push_back(c);
    return r;
}

std::vector<pid_t> numeros_em(const std::string& pasta) {
    std::vector<pid_t> r;
    if (DIR* d = opendir(pasta.c_str())) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] >= '0' && e->d_name[0] <= '9') r.push_back(std::atoi(e->d_name));
        closedir(d);
    }
    return r;
}

// This process and every process below it (the web and network processes).
std::vector<pid_t> arvore(pid_t raiz = getpid()) {
    std::map<pid_t, pid_t> pai;
    for (pid_t p : numeros_em("/proc")) {
        auto c = campos_stat("/proc/" + std::to_string(p) + "/stat");
        if (c.size() > 1) pai[p] = std::atoi(c[1].c_str());
    }
    std::vector<pid_t> r{raiz};
    for (std::size_t i = 0; i < r.size(); ++i)
        for (const auto& [p, pp] : pai)
            if (pp == r[i]) r.push_back(p);
    return r;
}

// One field of smaps_rollup ("Pss:" by default) summed over the whole tree, in MiB.
double pss_mib(pid_t raiz = getpid(), std::string_view campo = "Pss:") {
    long kib = 0;
    for (pid_t p : arvore(raiz)) {
        std::istringstream in(ler("/proc/" + std::to_string(p) + "/smaps_rollup"));
        for (std::string linha; std::getline(in, linha);)
            if (linha.rfind(campo, 0) == 0) kib += std::stol(linha.substr(campo.size()));
    }
    return kib / 1024.0;
}

// The tree's own memory, which no other program on the machine shares: the part of its PSS
// that moves only with what it allocates (the libraries' share moves with every other process
// that maps them, WebKit's of other programs included).
double anonima_mib() { return pss_mib(getpid(), "Pss_Anon:"); }

std::string nome_de(const std::string& pasta);

// Least-squares slope of y over x; 0 with fewer than two distinct x.
double inclinacao(const std::vector<std::pair<double, double>>& pontos) {
    const double n = static_cast<double>(pontos.size());
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (const auto& [x, y] : pontos) {
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
    }
    const double d = n * sxx - sx * sx;
    return d > 0 ? (n * sxy - sx * sy) / d : 0;
}

// The lowest reading of each run of `bloco` readings: the floor the memory comes back to. A
// reading moves by tens of MiB with the web process's garbage waiting for its next collection: a
// slope through every reading of a short soak follows where those peaks fall, one through the
// floors follows what is kept.
std::vector<std::pair<double, double>> pisos(const std::vector<std::pair<double, double>>& pontos, std::size_t bloco) {
    std::vector<std::pair<double, double>> r;
    for (std::size_t i = 0; i + bloco <= pontos.size(); i += bloco)
        r.push_back(*std::min_element(pontos.begin() + i, pontos.begin() + i + bloco,
                                      [](const auto& a, const auto& b) { return a.second < b.second; }));
    return r;
}

// The mean of the readings [de, de + n) (those there are), 0 with none.
double media(const std::vector<std::pair<double, double>>& pontos, std::size_t de, std::size_t n) {
    double soma = 0;
    std::size_t k = 0;
    for (std::size_t i = de; i < pontos.size() && i < de + n; ++i, ++k) soma += pontos[i].second;
    return k ? soma / static_cast<double>(k) : 0;
}

// "name PSS (own A, resident R)" of each process of the tree, in the order they started, A being
// its anonymous PSS (what no other program shares) and R its resident set: a process's PSS also
// moves with how many other processes map its libraries (other WebKit programs on the machine
// coming and going), its resident set does not; of two processes with one name the later gets
// "#2", as in the processor notes (the bar's web process is the first "WebKitWebProces").
std::string pss_por_processo() {
    std::vector<std::pair<long long, pid_t>> por_partida;
    for (pid_t p : arvore()) {
        auto c = campos_stat("/proc/" + std::to_string(p) + "/stat");
        por_partida.emplace_back(c.size() > 19 ? std::atoll(c[19].c_str()) : 0, p);
    }
    std::sort(por_partida.begin(), por_partida.end());
    std::map<std::string, int> vistos;
    std::string r;
    for (const auto& [partida, p] : por_partida) {
        const std::string base = "/proc/" + std::to_string(p);
        std::istringstream in(ler(base + "/smaps_rollup"));
        long pss = -1, anon = 0, rss = 0;
        for (std::string linha; std::getline(in, linha);) {
            if (linha.rfind("Pss:", 0) == 0) pss = std::stol(linha.substr(4));
            else if (linha.rfind("Pss_Anon:", 0) == 0) anon = std::stol(linha.substr(9));
            else if (linha.rfind("Rss:", 0) == 0) rss = std::stol(linha.substr(4));
        }
        if (pss < 0) continue;  // ended meanwhile
        const std::string nome = nome_de(base);
        const int ordem = ++vistos[nome];
        char buf[160];
        std::snprintf(buf, sizeof buf, "%s%s%s %.0f MiB (own %.0f, resident %.0f)", r.empty() ? "" : ", ", nome.c_str(),
                      ordem > 1 ? ("#" + std::to_string(ordem)).c_str() : "", pss / 1024.0, anon / 1024.0,
                      rss / 1024.0);
        r += buf;
    }
    return r;
}

// The program's allocator (this process is the program): how many arenas it has, what they took
// from the system and how much of it is in use, to tell allocations kept from memory the
// allocator holds free between them (one arena per thread that allocated at once, each keeping
// its own free pages).
std::string alocador() {
    const struct mallinfo2 m = mallinfo2();
    const int arenas = trelvo::nucleo::arenas_do_alocador();
    const double mib = 1024.0 * 1024.0;
    char buf[256];
    std::snprintf(buf, sizeof buf,
                  "%d arenas, %.1f MiB taken from the system, %.1f in use, %.1f free in them (%.1f at the main "
                  "arena's top); %.1f MiB in %zu blocks of their own mapping",
                  arenas, static_cast<double>(m.arena) / mib, static_cast<double>(m.uordblks) / mib,
                  static_cast<double>(m.fordblks) / mib, static_cast<double>(m.keepcost) / mib,
                  static_cast<double>(m.hblkhd) / mib, m.hblks);
    return buf;
}

std::string nome_de(const std::string& pasta) {
    std::string n = ler(pasta + "/comm");
    while (!n.empty() && (n.back() == '\n' || n.back() == ' ')) n.pop_back();
    return n;
}

// Processor ticks of the tree and context switches (each one a wake-up of a
// sleeping thread or a preemption) per thread.
struct Amostra {
    long ticks = 0;
    std::map<std::string, std::pair<std::string, long>> trocas;  // "pid/tid" -> (process:thread, count)
    std::map<std::string, long> ticks_da_thread;                 // "pid/tid" -> ticks
};

// Processes of one name are told apart by the order they started in: the
// bar's web process is the first ("WebKitWebProces"), the spare panel's the
// second ("WebKitWebProces#2").
Amostra amostrar(pid_t raiz = getpid()) {
    Amostra a;
    std::vector<std::pair<long long, pid_t>> por_partida;
    for (pid_t p : arvore(raiz)) {
        auto c = campos_stat("/proc/" + std::to_string(p) + "/stat");
        por_partida.emplace_back(c.size() > 19 ? std::atoll(c[19].c_str()) : 0, p);
    }
    std::sort(por_partida.begin(), por_partida.end());
    std::map<std::string, int> vistos;
    for (const auto& [partida, p] : por_partida) {
        const std::string base = "/proc/" + std::to_string(p);
        auto c = campos_stat(base + "/stat");
        if (c.size() > 12) a.ticks += std::atol(c[11].c_str()) + std::atol(c[12].c_str());
        const std::string nome = nome_de(base);
        const int ordem = ++vistos[nome];
        const std::string processo = ordem > 1 ? nome + "#" + std::to_string(ordem) : nome;
        for (pid_t t : numeros_em(base + "/task")) {
            const std::string tb = base + "/task/" + std::to_string(t);
            std::istringstream in(ler(tb + "/status"));
            long n = 0;
            for (std::string linha; std::getline(in, linha);)
                if (linha.find("voluntary_ctxt_switches:") != std::string::npos)
                    n += std::atol(linha.substr(linha.find(':') + 1).c_str());
            const std::string k = std::to_string(p) + "/" + std::to_string(t);
            a.trocas[k] = {processo + ":" + nome_de(tb), n};
            auto ct = campos_stat(tb + "/stat");
            if (ct.size() > 12) a.ticks_da_thread[k] = std::atol(ct[11].c_str()) + std::atol(ct[12].c_str());
        }
    }
    return a;
}

// ---------------------------------------------------------------- marks from the pages

struct Marcos {
    std::mutex m;
    std::condition_variable cv;
    std::map<std::string, Relogio::time_point> quando;
    std::optional<trelvo::nucleo::Json> ida_e_volta;
    trelvo::nucleo::Json webgl;
    // The idle probe's findings, and the bridge's traffic while it runs.
    std::map<std::string, trelvo::nucleo::Json> sonda;  // by window
    bool contando = false;
    std::map<std::string, long> comandos, eventos;
    // The longest run of each command's body on the main thread, in ms.
    std::thread::id principal;
    std::map<std::string, double> no_principal_ms;
    // The bar page's own marks, in its clock, with its clock's reading when
    // it reported the bar painted.
    std::optional<trelvo::nucleo::Json> etapas_da_pagina;

    void marcar(const std::string& chave) {
        {
            std::lock_guard lk(m);
            quando.emplace(chave, Relogio::now());
        }
        cv.notify_all();
    }
    // The latest time of a mark that repeats (one per panel opening).
    void marcar_de_novo(const std::string& chave) {
        std::lock_guard lk(m);
        quando[chave] = Relogio::now();
    }
    std::optional<Relogio::time_point> esperar(const std::string& chave, std::chrono::milliseconds limite) {
        std::unique_lock lk(m);
        if (!cv.wait_for(lk, limite, [&] { return quando.count(chave) > 0; })) return std::nullopt;
        return quando[chave];
    }
    std::optional<Relogio::time_point> ver(const std::string& chave) {
        std::lock_guard lk(m);
        auto it = quando.find(chave);
        if (it == quando.end()) return std::nullopt;
        return it->second;
    }
    void esquecer_marca(const std::string& chave) {
        std::lock_guard lk(m);
        quando.erase(chave);
    }
    // Drops a closed window's marks ("<step>:<label>"): the soak's readings
    // live in the program's process, so what they keep counts in its memory.
    void esquecer(const std::string& rotulo) {
        std::lock_guard lk(m);
        const std::string fim = ":" + rotulo;
        std::erase_if(quando, [&](const auto& par) { return par.first.ends_with(fim); });
    }
};

// Reports the bar painted: its widget row filled, then two frames. With it,
// the page's own steps in its clock (performance.now(), 0 being the start of
// its navigation): this script run at the document's start, the document and
// the bundle received, the bundle evaluated (DOMContentLoaded follows the
// module script), the bar's first render (it waits for the configuration and
// the language), the widget row filled and the first frame after that.
constexpr const char* kBarraPintada = R"JS(
(() => {
  if (location.protocol !== 'trelvo:') return;
  const N = window.__TRELVO__;
  const m = { documento: performance.now() };
  // From the bundle's evaluation to the first render, a zero timer that
  // re-arms itself: its longest gap is the longest stretch in which the
  // page's thread was too busy to run a timer (its own work, not a wait).
  let tique = null;
  m.maiorTarefa = 0;
  const contar = () => {
    const t = performance.now();
    if (tique !== null) m.maiorTarefa = Math.max(m.maiorTarefa, t - tique);
    tique = t;
    if (m.barra === undefined) setTimeout(contar, 0);
  };
  addEventListener('DOMContentLoaded', () => { m.scriptAvaliado = performance.now(); contar(); });
  // How long the page's first date formatter took to build: it loads the process's calendar
  // and zone data unless that was loaded before. Measured once, then the page has the original.
  const Formato = Intl.DateTimeFormat;
  const medir = (f) => {
    Intl.DateTimeFormat = Formato;
    const t = performance.now();
    const r = f();
    m.primeiroFormato = performance.now() - t;
    return r;
  };
  const sonda = new Proxy(Formato, {
    construct: (alvo, args, novo) => medir(() => Reflect.construct(alvo, args, novo === sonda ? alvo : novo)),
    apply: (alvo, este, args) => medir(() => Reflect.apply(alvo, este, args)),
  });
  Intl.DateTimeFormat = sonda;
  const cheia = () => !!document.querySelector('main.barra .widget-casca > *');
  const fim = () => requestAnimationFrame(() => {
    m.quadro = performance.now();
    requestAnimationFrame(() => {
      const nav = performance.getEntriesByType('navigation')[0];
      if (nav && nav.responseEnd > 0) m.documentoRecebido = nav.responseEnd;
      const js = performance.getEntriesByType('resource').find((e) => e.initiatorType === 'script' || /\.js$/.test(e.name));
      if (js && js.responseEnd > 0) m.scriptRecebido = js.responseEnd;
      N.invocar('bancada_marco', { marco: 'barra-pintada', pagina: m, agora: performance.now(), origem: performance.timeOrigin });
    });
  });
  const olhar = () => {
    if (m.barra === undefined && document.querySelector('main.barra')) m.barra = performance.now();
    if (!cheia()) return false;
    m.widgets = performance.now();
    fim();
    return true;
  };
  new MutationObserver((_, o) => { if (olhar()) o.disconnect(); })
    .observe(document, { childList: true, subtree: true });
})();
)JS";

// Marks "pintado:<the window's label>" two frames after the selector
// matches; armed in a spare panel before the click, it sees the content
// come without adding a wait of its own.
std::string script_pintura(const std::string& seletor) {
    return R"JS((() => {
  const N = window.__TRELVO__;
  const seletor = )JS" +
           trelvo::nucleo::Json(seletor).dump() + R"JS(;
  let visto = false;
  const olhar = () => {
    if (visto || !document.querySelector(seletor)) return visto;
    visto = true;
    requestAnimationFrame(() => requestAnimationFrame(() => N.invocar('bancada_marco', { marco: 'pintado:' + N.rotulo })));
    return true;
  };
  if (!olhar())
    new MutationObserver((_, o) => { if (olhar()) o.disconnect(); })
      .observe(document, { childList: true, subtree: true, attributes: true, attributeFilter: ['class'] });
})();)JS";
}

// Reports, in the bar, a point of the widget strip that no tile covers (the strip's own context
// menu opens there), in the window's physical pixels.
constexpr const char* kFundoDaFaixa = R"JS(
(() => {
  const N = window.__TRELVO__;
  const f = document.querySelector('main.barra .widgets');
  let ponto = null;
  if (f) {
    const r = f.getBoundingClientRect();
    const y = (r.top + r.bottom) / 2;
    for (let x = r.left + 2; x < r.right - 2 && !ponto; x += 8) {
      const e = document.elementFromPoint(x, y);
      if (e && f.contains(e) && !e.closest('.widget-casca, button')) ponto = { x, y };
    }
  }
  const s = window.devicePixelRatio || 1;
  N.invocar('bancada_sonda', ponto ? { x: ponto.x * s, y: ponto.y * s } : {});
})();
)JS";

// Reports, in a menu panel, the middle of its gallery item once it is there.
constexpr const char* kItemGaleria = R"JS(
(() => {
  const N = window.__TRELVO__;
  const olhar = () => {
    const b = document.querySelector('main.painel [data-acao="galeria"]');
    const r = b && b.getBoundingClientRect();
    if (!r || !r.width) return false;
    const s = window.devicePixelRatio || 1;
    N.invocar('bancada_sonda', { x: (r.left + r.width / 2) * s, y: (r.top + r.height / 2) * s });
    return true;
  };
  if (!olhar()) new MutationObserver((_, o) => { if (olhar()) o.disconnect(); })
    .observe(document, { childList: true, subtree: true });
})();
)JS";

// Records, in a menu panel, the pointer and focus events its page receives, so that a click that
// went nowhere can say how far it got: kCliquesVistos reports them.
constexpr const char* kOuvirCliques = R"JS(
(() => {
  const t0 = performance.now();
  const v = (window.__BANCADA_CLIQUES__ = []);
  const nome = (e) => {
    const t = e.target;
    if (!t || t.nodeType !== 1) return t === window ? 'window' : t === document ? 'document' : '?';
    const a = t.closest && t.closest('[data-acao]');
    return t.tagName.toLowerCase() + (a ? '[' + a.getAttribute('data-acao') + ']' : '');
  };
  for (const tipo of ['pointerdown', 'mousedown', 'pointerup', 'mouseup', 'click', 'focus', 'blur', 'visibilitychange'])
    window.addEventListener(tipo, (e) => {
      if (v.length < 40)
        v.push(tipo + ' ' + nome(e) + (e.clientX !== undefined ? ' ' + e.clientX + ',' + e.clientY : '') +
          ' +' + Math.round(performance.now() - t0));
    }, true);
})();
)JS";

constexpr const char* kCliquesVistos = R"JS(
(() => {
  const b = document.querySelector('main.painel [data-acao="galeria"]');
  const r = b && b.getBoundingClientRect();
  window.__TRELVO__.invocar('bancada_sonda', {
    eventos: window.__BANCADA_CLIQUES__ || null,
    item: r ? [r.left, r.top, r.width, r.height] : null,
    foco: document.hasFocus(),
    visivel: document.visibilityState,
  });
})();
)JS";

constexpr const char* kSondaWebgl = R"JS(
(() => {
  const N = window.__TRELVO__;
  const r = { contexto: false, desenha: false, pixel: null, renderizador: null, vidro: false, pintados: 0 };
  try {
    const c = document.createElement('canvas');
    c.width = c.height = 8;
    const gl = c.getContext('webgl2', { preserveDrawingBuffer: true });
    if (gl) {
      r.contexto = true;
      const info = gl.getExtension('WEBGL_debug_renderer_info');
      r.renderizador = String(gl.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : gl.RENDERER));
      gl.clearColor(0.2, 0.4, 0.6, 1);
      gl.clear(gl.COLOR_BUFFER_BIT);
      const p = new Uint8Array(4);
      gl.readPixels(4, 4, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, p);
      r.pixel = [...p];
      r.desenha = Math.abs(p[0] - 51) < 3 && Math.abs(p[1] - 102) < 3 && Math.abs(p[2] - 153) < 3;
    }
    r.vidro = !!document.querySelector('main.barra.com-vidro');
    const v = document.querySelector('canvas.vidro');
    if (v && v.width > 0 && v.height > 0) {
      const d = document.createElement('canvas');
      d.width = v.width; d.height = v.height;
      const x = d.getContext('2d');
      x.drawImage(v, 0, 0);
      const px = x.getImageData(0, 0, d.width, d.height).data;
      let n = 0;
      for (let i = 0; i < px.length; i += 4) if (px[i] + px[i + 1] + px[i + 2] > 0) n++;
      r.pintados = (100 * n) / (px.length / 4);
    }
  } catch (e) {
    r.erro = String(e);
  }
  N.invocar('bancada_webgl', r);
})();
)JS";

constexpr const char* kIdaEVolta = R"JS(
(async (n) => {
  const N = window.__TRELVO__;
  for (let i = 0; i < 200; i++) await N.invocar('bancada_nada');
  const t = [];
  const inicio = performance.now();
  for (let i = 0; i < n; i++) {
    const a = performance.now();
    await N.invocar('bancada_nada');
    t.push(performance.now() - a);
  }
  const total = performance.now() - inicio;
  t.sort((x, y) => x - y);
  N.invocar('bancada_ida_e_volta', { n, mediaMs: total / n, medianaMs: t[n >> 1], p99Ms: t[Math.floor(n * 0.99)] });
})
)JS";

// What the bar page does while idle: the animation frames and timers it asks
// for (counted by where they are asked from), the DOM changes (counted by the
// nearest element with a class) and the animations running at the end.
// Timers armed before it starts are seen only when they re-arm.
constexpr const char* kSondaOciosa = R"JS(
(() => {
  const N = window.__TRELVO__;
  const c = { quadros: 0, temporizadores: 0, intervalos: 0, mutacoes: 0, origens: {}, alvos: {} };
  const origem = (tipo) => {
    const linhas = String(new Error().stack || '').split('\n');
    const l = (linhas[2] || '?').replace(/^.*\/assets\//, '');
    const k = tipo + ' ' + l;
    c.origens[k] = (c.origens[k] || 0) + 1;
  };
  const raf = window.requestAnimationFrame, st = window.setTimeout, si = window.setInterval;
  window.requestAnimationFrame = (f) => { c.quadros++; origem('quadro'); return raf.call(window, f); };
  window.setTimeout = (f, ms, ...a) => { c.temporizadores++; origem('temporizador ' + (ms | 0)); return st.call(window, f, ms, ...a); };
  window.setInterval = (f, ms, ...a) => { c.intervalos++; origem('intervalo ' + (ms | 0)); return si.call(window, f, ms, ...a); };
  const nome = (n) => {
    for (let e = n && n.nodeType === 1 ? n : n && n.parentElement; e; e = e.parentElement)
      if (e.classList && e.classList.length) return e.tagName.toLowerCase() + '.' + [...e.classList].join('.');
    return '?';
  };
  const obs = new MutationObserver((lista) => {
    for (const m of lista) {
      c.mutacoes++;
      const k = m.type + (m.attributeName ? ':' + m.attributeName : '') + ' ' + nome(m.target);
      c.alvos[k] = (c.alvos[k] || 0) + 1;
    }
  });
  obs.observe(document, { subtree: true, childList: true, characterData: true, attributes: true });
  window.__TRELVO_SONDA_FIM__ = () => {
    obs.disconnect();
    window.requestAnimationFrame = raf; window.setTimeout = st; window.setInterval = si;
    c.animacoes = document.getAnimations().map((a) =>
      (a.animationName || a.transitionProperty || a.constructor.name) + ' ' + nome(a.effect && a.effect.target) + ' ' + a.playState);
    N.invocar('bancada_sonda', c);
  };
})();
)JS";

// ---------------------------------------------------------------- the run

struct Opcoes {
    std::string modo;
    fs::path pasta;
    int ocioso_s = 60;
    int chamadas = 3000;
    int aberturas = 3;
    int imersao_s = 60;
    int passo_imersao_ms = 3000;  // one opening begun every step
    int aberto_ms = 300;          // a panel stays open this long after its content painted
    int menu_galeria = 5;         // the gallery opened from the strip's menu, in a row
    bool repouso = false;         // memory at rest after the soak
    std::optional<trelvo::casca::Aceleracao> aceleracao;
    bool camadas = false;
    std::optional<unsigned> limite_memoria_mib;
    double intervalo_memoria_s = 30;
    bool cache_de_navegador = false;
    bool paineis_na_barra = false;
    std::optional<std::vector<std::string>> widgets;  // the bar's, instead of the default ones
};

struct Abertura {
    std::string assunto;  // "galeria" or a widget id
    std::string clique;   // script run in the bar
    std::string seletor;  // the panel's content
};

class Medicao {
public:
    Medicao(trelvo::casca::Aplicacao& app, Marcos& marcos, const Opcoes& op) : app_(app), marcos_(marcos), op_(op) {}

    int codigo() const { return codigo_; }

    void executar() {
        try {
            if (auto falha = rodar()) {
                std::printf("falha %s\n", falha->c_str());
                codigo_ = 1;
            }
        } catch (const std::exception& e) {
            std::printf("falha exceção: %s\n", e.what());
            codigo_ = 1;
        }
        std::fflush(stdout);
        app_.sair(codigo_);
    }

private:
    std::optional<std::string> rodar() {
        auto barra = marcos_.esperar("barra-pintada", 90s);
        if (!barra) return "a barra não pintou em 90 s";
        medida("partida_ms", ms_desde(kInicio, *barra));
        if (auto f = relatar_etapas()) return f;
        if (op_.modo == "partida") return std::nullopt;
        if (auto f = sondar_webgl()) return f;

        auto paineis = trelvo::barra::paineis_do_app(app_);
        if (!paineis) return "serviço de painéis ausente";
        (void)app_.ouvir("painel-abrir",
                         [this](const trelvo::casca::EventoApp&) { marcos_.marcar_de_novo("painel-abrir"); });
        if (!esperar_reserva(*paineis, true)) return "o painel reserva não ficou pronto";
        std::this_thread::sleep_for(3s);

        // Idle: the default bar, the spare panel hidden, nothing open.
        std::vector<std::string> sondadas{"main"};
        if (auto reserva = paineis->painel_reserva()) sondadas.push_back(*reserva);
        if (auto f = sondar_ociosa(true, sondadas)) return f;
        std::optional<Repinturas> repinturas;
        repinturas.emplace(janela_x("main"));
        tomar_maior_estol();
        const Amostra a = amostrar();
        const auto ta = Relogio::now();
        std::this_thread::sleep_for(std::chrono::seconds(op_.ocioso_s));
        const Amostra b = amostrar();
        const double s = ms_desde(ta, Relogio::now()) / 1000.0;
        medida("cpu_ociosa_pct", 100.0 * (b.ticks - a.ticks) / sysconf(_SC_CLK_TCK) / s);
        medida("estol_ocioso_ms", tomar_maior_estol());
        relatar_despertares(a, b, s);
        nota("idle, what the bar window repainted (X damage): " + repinturas->resumo());
        repinturas.reset();
        if (auto f = sondar_ociosa(false, sondadas)) return f;

        if (auto f = ida_e_volta()) return f;

        const double com_reserva = pss_mib();
        medida("pss_barra_reserva_mib", com_reserva);
        nota("PSS by process, bar + spare panel: " + pss_por_processo());
        nota("the program's allocator, bar + spare panel: " + alocador());
        if (auto st = paineis->abrir_janela_config(false); !st) return "abrir as Configurações: " + st.erro();
        if (!esperar_pintura("config", "main", 30s)) return "as Configurações não pintaram";
        std::this_thread::sleep_for(2s);
        const double com_config = pss_mib();
        medida("pss_barra_reserva_config_mib", com_config);
        medida("pss_janela_config_mib", com_config - com_reserva);
        nota("PSS by process, bar + spare panel + settings window: " + pss_por_processo());
        if (auto j = app_.janela("config")) (void)j->fechar();
        if (!trelvo_esperar([&] { return !app_.janela("config"); }, 15s)) return "as Configurações não fecharam";

        const std::vector<Abertura> aberturas{
            {"galeria", "window.__TRELVO__.emitir('galeria-barra', null);", "main.painel .galeria"},
            {"relogio", "document.querySelector('main.barra .widget-casca[data-widget=\"relogio\"] > *').click();",
             "main.painel .cal-painel"},
        };
        for (const auto& ab : aberturas) {
            std::vector<double> tempos;
            double estol = 0;
            std::vector<std::vector<double>> etapas;
            int brancas = 0, antes_de_pronta = 0, sem_reserva = 0;
            for (int i = 0; i < op_.aberturas; ++i) {
                auto r = abrir_e_fechar(*paineis, ab);
                if (!r.erro.empty()) return ab.assunto + ": " + r.erro;
                tempos.push_back(r.ms);
                estol = std::max(estol, r.estol_ms);
                etapas.push_back(r.etapas);
                brancas += r.branca;
                antes_de_pronta += r.antes_de_pronta;
                sem_reserva += !r.reserva;
            }
            std::sort(tempos.begin(), tempos.end());
            medida("clique_" + ab.assunto + "_ms", tempos[tempos.size() / 2]);
            medida("clique_" + ab.assunto + "_max_ms", tempos.back());
            medida("clique_" + ab.assunto + "_brancas", brancas);
            medida("clique_" + ab.assunto + "_antes_de_pronta", antes_de_pronta);
            medida("clique_" + ab.assunto + "_sem_reserva", sem_reserva);
            medida("estol_" + ab.assunto + "_ms", estol);
            std::string texto;
            const char* nomes[] = {"the bar's command received",
                                   "the subject sent to the panel",
                                   "its page ready",
                                   "its window shown",
                                   "its content painted",
                                   "on screen (the later of the two before, the click figure)"};
            for (std::size_t k = 0; k < std::size(nomes); ++k) {
                std::vector<double> v;
                for (const auto& e : etapas)
                    if (k < e.size() && e[k] >= 0) v.push_back(e[k]);
                if (v.empty()) continue;
                std::sort(v.begin(), v.end());
                char buf[96];
                std::snprintf(buf, sizeof buf, "%s%s %.0f", texto.empty() ? "" : ", ", nomes[k], v[v.size() / 2]);
                texto += buf;
            }
            nota("opening " + ab.assunto + ", median ms from the click: " + texto);
        }
        relatar_comandos_no_principal();
        if (auto f = menu_e_galeria(*paineis)) return f;

        // Soak: panels opened and closed every few seconds.
        const auto fim = Relogio::now() + std::chrono::seconds(op_.imersao_s);
        std::optional<double> depois_do_aquecimento;
        double pico = 0, ultimo = 0;
        int n = 0;
        std::vector<std::pair<double, double>> apos_aquecimento;  // (opening, PSS) from the 4th on
        std::vector<std::pair<double, double>> anonima;           // (opening, anonymous PSS) likewise
        while (Relogio::now() < fim || n < 4) {
            const auto inicio = Relogio::now();
            auto r = abrir_e_fechar(*paineis, aberturas[n % aberturas.size()], false);
            if (!r.erro.empty()) return "imersão: " + r.erro;
            ++n;
            ultimo = pss_mib();
            pico = std::max(pico, ultimo);
            if (n >= 4) anonima.emplace_back(n, anonima_mib());
            if (n == 4) {
                depois_do_aquecimento = ultimo;
                nota("PSS by process after the soak's 4th opening: " + pss_por_processo());
                nota("the program's allocator after the soak's 4th opening: " + alocador());
            }
            if (n >= 4) apos_aquecimento.emplace_back(n, ultimo);
            std::this_thread::sleep_until(inicio + std::chrono::milliseconds(op_.passo_imersao_ms));
        }
        nota("PSS by process after the soak: " + pss_por_processo());
        nota("the program's allocator after the soak: " + alocador());
        medida("imersao_aberturas", n);
        medida("imersao_pss_inicio_mib", *depois_do_aquecimento);
        medida("imersao_pss_fim_mib", ultimo);
        medida("imersao_pss_pico_mib", pico);
        // The drift compares the mean of the first run of twelve readings from the 4th with the
        // mean of the last run: twelve openings are one life of the panels' process, so each run
        // holds one renewal, when the tree briefly has the old process, both or neither. A single
        // reading on either side fell on such a moment as often as not (the 4th opening of the
        // five-minute soak is about the twelfth of its process): 60 to 100 MiB off either way.
        // A soak too short for two runs compares its halves.
        const std::size_t bloco = 12;
        const auto deriva = [&](const std::vector<std::pair<double, double>>& v, double* primeira, double* ultima) {
            const std::size_t k = std::max<std::size_t>(1, std::min(bloco, v.size() / 2));
            const double m0 = media(v, 0, k), m1 = media(v, v.size() - std::min(k, v.size()), k);
            if (primeira) *primeira = m0;
            if (ultima) *ultima = m1;
            return m1 - m0;
        };
        double media_inicio = 0, media_fim = 0;
        const double deriva_pss = deriva(apos_aquecimento, &media_inicio, &media_fim);
        medida("imersao_media_inicio_mib", media_inicio);
        medida("imersao_media_fim_mib", media_fim);
        medida("imersao_deriva_mib", deriva_pss);
        // Per hundred openings, through the floor of each run of twelve readings.
        medida("imersao_deriva_por_cem_mib", 100 * inclinacao(pisos(apos_aquecimento, bloco)));
        medida("imersao_anonima_deriva_mib", deriva(anonima, nullptr, nullptr));
        medida("imersao_anonima_por_cem_mib", 100 * inclinacao(pisos(anonima, bloco)));

        if (!op_.repouso) return std::nullopt;
        // At rest after the soak: idle a while, the panels move to a fresh web process (none has
        // shown a panel) and the old one ends with its last window.
        const auto processos_web = [] {
            const auto v = arvore();
            return std::count_if(v.begin(), v.end(),
                                 [](pid_t p) { return nome_de("/proc/" + std::to_string(p)) == "WebKitWebProces"; });
        };
        if (op_.paineis_na_barra) {
            // No renewal to wait for: idle as long as the panels would have waited for theirs.
            std::this_thread::sleep_for(trelvo::barra::kOciosoParaRenovar + 5s);
            if (!trelvo_esperar(
                    [&] {
                        return !paineis->rotulo_atual() && paineis->painel_reserva() && !paineis->reserva_reciclada();
                    },
                    60s))
                return "os painéis não ficaram ociosos";
            medida("pss_repouso_depois_mib", pss_mib());
            nota("PSS by process at rest after the soak: " + pss_por_processo());
            nota("the program's allocator at rest after the soak: " + alocador());
            return std::nullopt;
        }
        const auto em_repouso = [&] {
            return paineis->aberturas_no_processo() == 0 && !paineis->reserva_seguinte() &&
                   !paineis->reserva_reciclada() && paineis->painel_reserva() && !paineis->rotulo_atual() &&
                   processos_web() <= 2;
        };
        if (!trelvo_esperar(em_repouso, trelvo::barra::kOciosoParaRenovar + 60s))
            return "os painéis ociosos não passaram a um processo novo";
        medida("pss_repouso_depois_mib", pss_mib());
        nota("PSS by process at rest after the soak: " + pss_por_processo());
        nota("the program's allocator at rest after the soak: " + alocador());
        return std::nullopt;
    }

    // Each step of the start, in ms since this file's static initialisation: the program's
    // (seen on its main thread) and the page's (its clock starts at its
    // performance.timeOrigin, a wall-clock time, so no message's delay
    // shifts them).
    std::optional<std::string> relatar_etapas() {
        std::lock_guard lk(marcos_.m);
        const std::vector<std::pair<const char*, bool>> do_programa{{"contexto", true},
                                                                    {"despachante", true},
                                                                    {"construir", true},
                                                                    {"gtk", true},
                                                                    {"contexto-web", true},
                                                                    {"vista:main", true},
                                                                    {"janela:main", true},
                                                                    {"configurar-fim", true},
                                                                    {"comando:main", true},
                                                                    {"comando:main:ler_config", true},
                                                                    {"comando:main:idioma_windows", true},
                                                                    {"resposta:main:ler_config", true},
                                                                    {"resposta:main:idioma_windows", true},
                                                                    {"laco", true},
                                                                    {"processo-web", true},
                                                                    {"carga-iniciada:main", true},
                                                                    {"carga-confirmada:main", true},
                                                                    {"carga-concluida:main", false}};
        for (const auto& [chave, exigida] : do_programa) {
            auto it = marcos_.quando.find(chave);
            if (it == marcos_.quando.end()) {
                if (exigida) return std::string("a etapa ") + chave + " da partida não foi vista";
                continue;
            }
            std::string nome = chave;
            if (const auto i = nome.find(":main"); i != std::string::npos) nome.erase(i, 5);
            medida("etapa_" + nome, ms_desde(kInicio, it->second));
        }
        // Steps seen by one clock come in this order; another order means a
        // mark fired somewhere else than this table says.
        for (const auto& ordem :
             std::vector<std::vector<const char*>>{{"contexto", "despachante", "construir", "gtk", "contexto-web",
                                                    "vista:main", "janela:main", "configurar-fim", "laco"},
                                                   {"carga-iniciada:main", "carga-confirmada:main"}})
            for (std::size_t i = 1; i < ordem.size(); ++i)
                if (marcos_.quando[ordem[i]] < marcos_.quando[ordem[i - 1]])
                    return std::string("a etapa ") + ordem[i] + " veio antes de " + ordem[i - 1];
        if (!marcos_.etapas_da_pagina) return "a página não relatou suas etapas";
        const auto& e = *marcos_.etapas_da_pagina;
        const auto& pagina = e.value("pagina", trelvo::nucleo::Json::object());
        if (!e.contains("agora") || !e["agora"].is_number() || !e.contains("origem") || !e["origem"].is_number() ||
            !pagina.is_object())
            return "etapas da página ilegíveis: " + e.dump();
        // The kernel counts the process's start in ticks (10 ms here).
        if (auto c = campos_stat("/proc/self/stat"); c.size() > 19)
            medida("carregador_ms", kInicioDesdeOBootMs - std::atof(c[19].c_str()) * 1000.0 / sysconf(_SC_CLK_TCK));
        else return "sem o início do processo em /proc/self/stat";
        // The page's 0 in ms since this file's static initialisation.
        const double zero = e["origem"].get<double>() -
                            std::chrono::duration<double, std::milli>(kInicioParede.time_since_epoch()).count();
        medida("etapa_pagina-navegacao", zero);
        medida("etapa_pagina-relatorio", zero + e["agora"].get<double>());
        double anterior = 0;
        for (const char* k : {"documento", "scriptAvaliado", "barra", "widgets", "quadro"}) {
            if (!pagina.contains(k) || !pagina[k].is_number()) return std::string("a página não marcou ") + k;
            const double v = pagina[k].get<double>();
            if (v < anterior) return std::string("a página marcou ") + k + " fora de ordem: " + pagina.dump();
            anterior = v;
            medida(std::string("etapa_pagina-") + k, zero + v);
        }
        if (!pagina.contains("maiorTarefa") || !pagina["maiorTarefa"].is_number())
            return "a página não mediu sua tarefa mais longa";
        medida("pagina_maior_tarefa_ms", pagina["maiorTarefa"].get<double>());
        if (pagina.contains("primeiroFormato") && pagina["primeiroFormato"].is_number())
            medida("pagina_primeiro_formato_ms", pagina["primeiroFormato"].get<double>());
        // Resource timing may leave out the asset scheme's answers.
        for (const char* k : {"documentoRecebido", "scriptRecebido"})
            if (pagina.contains(k) && pagina[k].is_number())
                medida(std::string("etapa_pagina-") + k, zero + pagina[k].get<double>());
        return std::nullopt;
    }

    static bool trelvo_esperar(const std::function<bool()>& cond, std::chrono::milliseconds limite) {
        const auto fim = Relogio::now() + limite;
        while (Relogio::now() < fim) {
            if (cond()) return true;
            std::this_thread::sleep_for(5ms);
        }
        return cond();
    }

    // The spare window, and with `carregada` its page loaded too (a spare in a process that is
    // starting takes longer than one in a running process); the openings don't wait for the page, as
    // a user's click doesn't.
    bool esperar_reserva(trelvo::barra::ServicoPaineis& p, bool carregada = false) {
        return trelvo_esperar(
            [&] {
                auto r = p.painel_reserva();
                return r && app_.janela(*r) != nullptr && (!carregada || marcos_.ver("carga-concluida:" + *r));
            },
            30s);
    }

    // Sends the probe until it reports (a page still loading drops it).
    bool esperar_pintura(const std::string& rotulo, const std::string& seletor, std::chrono::milliseconds limite) {
        const auto fim = Relogio::now() + limite;
        while (Relogio::now() < fim) {
            auto j = app_.janela(rotulo);
            if (j) (void)j->avaliar_script(script_pintura(seletor));
            if (marcos_.esperar("pintado:" + rotulo, 1s)) return true;
        }
        return false;
    }

    // A window's X id, read on the main thread; 0 when it has none.
    unsigned long janela_x(const std::string& rotulo) {
        auto id = std::make_shared<std::promise<unsigned long>>();
        auto lido = id->get_future();
        const bool posto = app_.no_principal([this, id, rotulo] {
            unsigned long v = 0;
            if (auto j = app_.janela(rotulo))
                if (auto r = j->janela_nativa()) v = static_cast<unsigned long>(*r);
            id->set_value(v);
        });
        return posto && lido.wait_for(10s) == std::future_status::ready ? lido.get() : 0;
    }

    void relatar_despertares(const Amostra& a, const Amostra& b, double s) {
        std::vector<std::pair<double, std::string>> taxas;
        double total = 0;
        for (const auto& [k, v] : b.trocas) {
            auto it = a.trocas.find(k);
            const long antes = it == a.trocas.end() ? 0 : it->second.second;
            const double taxa = (v.second - antes) / s;
            total += taxa;
            taxas.emplace_back(taxa, v.first);
        }
        std::sort(taxas.rbegin(), taxas.rend());
        medida("despertares_por_s", total);
        std::string maiores;
        for (std::size_t i = 0; i < taxas.size() && i < 6; ++i) {
            char buf[128];
            std::snprintf(buf, sizeof buf, "%s%s %.1f/s", i ? ", " : "", taxas[i].second.c_str(), taxas[i].first);
            maiores += buf;
        }
        nota("context switches (wake-ups and waits on replies) " + maiores);
        // The program's own threads apart, so that a watcher's cost shows
        // below the web process's.
        std::string proprias;
        for (const auto& [taxa, nome] : taxas)
            if (nome.starts_with("trelvo_bancada:") && taxa >= 0.5) {
                char buf[128];
                std::snprintf(buf, sizeof buf, "%s%s %.1f/s", proprias.empty() ? "" : ", ",
                              nome.c_str() + std::strlen("trelvo_bancada:"), taxa);
                proprias += buf;
            }
        nota("context switches of the program's threads " + proprias);
        std::vector<std::pair<long, std::string>> cpu;
        for (const auto& [k, t] : b.ticks_da_thread) {
            auto it = a.ticks_da_thread.find(k);
            cpu.emplace_back(t - (it == a.ticks_da_thread.end() ? 0 : it->second), b.trocas.at(k).first);
        }
        std::sort(cpu.rbegin(), cpu.rend());
        std::string quem;
        for (std::size_t i = 0; i < cpu.size() && i < 6 && cpu[i].first > 0; ++i) {
            char buf[128];
            std::snprintf(buf, sizeof buf, "%s%s %.2f %%", i ? ", " : "", cpu[i].second.c_str(),
                          100.0 * cpu[i].first / sysconf(_SC_CLK_TCK) / s);
            quem += buf;
        }
        nota("processor by thread " + quem);
    }

    // Starts the idle probe in the bar page and the spare panel's and counts
    // the bridge's traffic; stopped, reports both, the busiest first.
    std::optional<std::string> sondar_ociosa(bool iniciar, const std::vector<std::string>& rotulos) {
        if (iniciar) {
            ouvinte_ = app_.ouvir("", [this](const trelvo::casca::EventoApp& e) {
                std::lock_guard lk(marcos_.m);
                if (marcos_.contando) ++marcos_.eventos[e.nome];
            });
            for (const auto& rotulo : rotulos)
                if (auto j = app_.janela(rotulo)) (void)j->avaliar_script(kSondaOciosa);
            std::lock_guard lk(marcos_.m);
            marcos_.contando = true;
            return std::nullopt;
        }
        {
            std::lock_guard lk(marcos_.m);
            marcos_.contando = false;
        }
        app_.deixar_de_ouvir(ouvinte_);
        for (const auto& rotulo : rotulos) {
            auto j = app_.janela(rotulo);
            if (!j) return "a janela " + rotulo + " sumiu durante a sonda";
            (void)j->avaliar_script("window.__TRELVO_SONDA_FIM__ && window.__TRELVO_SONDA_FIM__();");
            if (!marcos_.esperar("sonda:" + rotulo, 20s)) return "a sonda ociosa de " + rotulo + " não respondeu";
        }
        std::lock_guard lk(marcos_.m);
        const auto contagem = [](const std::map<std::string, long>& m) {
            std::vector<std::pair<long, std::string>> v;
            for (const auto& [k, n] : m) v.emplace_back(n, k);
            std::sort(v.rbegin(), v.rend());
            std::string r;
            for (std::size_t i = 0; i < v.size() && i < 12; ++i)
                r += (i ? ", " : "") + v[i].second + " " + std::to_string(v[i].first);
            return r.empty() ? std::string("none") : r;
        };
        const auto de_json = [](const trelvo::nucleo::Json& o) {
            std::map<std::string, long> m;
            if (o.is_object())
                for (const auto& [k, v] : o.items()) m[k] = v.is_number() ? v.get<long>() : 0;
            return m;
        };
        for (const auto& rotulo : rotulos) {
            const auto& r = marcos_.sonda[rotulo];
            const std::string pagina = rotulo == "main" ? "the bar page" : "the spare panel's page";
            if (rotulo == "main") {
                medida("ociosa_quadros", r.value("quadros", 0));
                medida("ociosa_mutacoes", r.value("mutacoes", 0));
            }
            nota("idle, " + pagina + ": " + std::to_string(r.value("quadros", 0)) + " animation frames, " +
                 std::to_string(r.value("temporizadores", 0)) + " timers, " + std::to_string(r.value("intervalos", 0)) +
                 " intervals asked for, " + std::to_string(r.value("mutacoes", 0)) + " DOM changes in " +
                 std::to_string(op_.ocioso_s) +
                 " s; asked from: " + contagem(de_json(r.value("origens", trelvo::nucleo::Json()))) +
                 "; DOM changes by element: " + contagem(de_json(r.value("alvos", trelvo::nucleo::Json()))));
            std::string animacoes;
            for (const auto& a : r.value("animacoes", trelvo::nucleo::Json::array()))
                animacoes += (animacoes.empty() ? "" : ", ") + a.get<std::string>();
            nota("idle, animations running in " + pagina +
                 " at the end: " + (animacoes.empty() ? std::string("none") : animacoes));
        }
        long comandos = 0;
        for (const auto& [k, v] : marcos_.comandos) comandos += v;
        medida("ociosa_comandos", comandos);
        nota("idle, commands from the pages: " + contagem(marcos_.comandos) +
             "; events to them: " + contagem(marcos_.eventos));
        return std::nullopt;
    }

    // The commands whose bodies ran longest on the main thread so far.
    void relatar_comandos_no_principal() {
        std::vector<std::pair<double, std::string>> v;
        {
            std::lock_guard lk(marcos_.m);
            for (const auto& [k, ms] : marcos_.no_principal_ms) v.emplace_back(ms, k);
        }
        std::sort(v.rbegin(), v.rend());
        std::string r;
        for (std::size_t i = 0; i < v.size() && i < 8; ++i) {
            char buf[160];
            std::snprintf(buf, sizeof buf, "%s%s %.1f ms", i ? ", " : "", v[i].second.c_str(), v[i].first);
            r += buf;
        }
        nota("the longest command bodies run on the main thread (of an asynchronous one, its hand-off to the pool): " +
             (r.empty() ? std::string("none") : r));
    }

    // What the compositing leaves of WebGL2: a probe canvas drawn and read
    // back, and the bar's own glass canvas copied into a 2D canvas.
    std::optional<std::string> sondar_webgl() {
        auto j = app_.janela("main");
        if (!j) return "barra ausente";
        (void)j->avaliar_script(kSondaWebgl);
        if (!marcos_.esperar("webgl", 20s)) return "a sonda de WebGL2 não respondeu";
        std::lock_guard lk(marcos_.m);
        const auto& r = marcos_.webgl;
        medida("webgl2_desenha", r.value("desenha", false) ? 1 : 0);
        medida("vidro_ativo", r.value("vidro", false) ? 1 : 0);
        medida("vidro_pixels_pintados_pct", r.value("pintados", 0.0));
        nota("webgl2 " + r.dump());
        return std::nullopt;
    }

    std::optional<std::string> ida_e_volta() {
        auto j = app_.janela("main");
        if (!j) return "barra ausente";
        (void)j->avaliar_script(std::string(kIdaEVolta) + "(" + std::to_string(op_.chamadas) + ")");
        auto fim = marcos_.esperar("ida-e-volta", 120s);
        if (!fim) return "a ida e volta não terminou";
        std::lock_guard lk(marcos_.m);
        const auto& r = *marcos_.ida_e_volta;
        medida("ipc_media_ms", r.value("mediaMs", 0.0));
        medida("ipc_mediana_ms", r.value("medianaMs", 0.0));
        medida("ipc_p99_ms", r.value("p99Ms", 0.0));
        return std::nullopt;
    }

    struct Resultado {
        std::string erro;
        double ms = 0;
        bool branca = false;
        bool antes_de_pronta = false;
        bool reserva = false;
        double estol_ms = 0;  // the main thread's longest stretch from the click to the content painted
        // ms from the click: the bar's command received, the subject sent to
        // the panel, its page ready, its window shown, its content painted, and
        // the later of those two (the click figure).
        std::vector<double> etapas;
    };
    static Resultado falha(std::string erro) {
        Resultado r;
        r.erro = std::move(erro);
        return r;
    }

    // A window of the program where the X server has it (see Tela::lugar).
    std::optional<Lugar> na_tela(const std::string& rotulo) {
        auto j = app_.janela(rotulo);
        auto x = j ? j->janela_nativa() : trelvo::nucleo::Resultado<trelvo::nucleo::IdJanela>(0);
        return x ? tela_.lugar(static_cast<unsigned long>(*x)) : std::nullopt;
    }

    // What a page reported through bancada_sonda, as JSON text.
    std::string json_da_sonda(const std::string& rotulo, const std::string& script) {
        auto j = app_.janela(rotulo);
        if (!j) return "(janela fechada)";
        marcos_.esquecer_marca("sonda:" + rotulo);
        (void)j->avaliar_script(script);
        if (!marcos_.esperar("sonda:" + rotulo, 10s)) return "(sem resposta)";
        std::lock_guard lk(marcos_.m);
        return marcos_.sonda[rotulo].dump();
    }

    // A point reported by a page through bancada_sonda, in its window's physical pixels.
    std::optional<std::pair<int, int>> ponto_da_sonda(const std::string& rotulo, const std::string& script) {
        auto j = app_.janela(rotulo);
        if (!j) return std::nullopt;
        marcos_.esquecer_marca("sonda:" + rotulo);
        (void)j->avaliar_script(script);
        if (!marcos_.esperar("sonda:" + rotulo, 10s)) return std::nullopt;
        std::lock_guard lk(marcos_.m);
        const auto& r = marcos_.sonda[rotulo];
        if (!r.contains("x") || !r["x"].is_number()) return std::nullopt;
        return std::make_pair(static_cast<int>(r["x"].get<double>()), static_cast<int>(r["y"].get<double>()));
    }

    // The current panel showing that subject, its window visible and the screen over it holding
    // content, read back (every window but that one off it); ms from `t0`, none after 15 s, with
    // `visto` saying the last step reached (no panel, another subject, hidden, the other window
    // still shown, or how much of its region held content).
    std::optional<double> esperar_na_tela(trelvo::barra::ServicoPaineis& p, const std::string& assunto,
                                          Relogio::time_point t0, const std::string& fora, std::string& rotulo,
                                          std::string* visto = nullptr, std::chrono::milliseconds limite = 15s) {
        std::string ultimo = "nenhum painel atual";
        while (Relogio::now() - t0 < limite) {
            std::this_thread::sleep_for(2ms);
            auto atual = p.rotulo_atual();
            auto ab = atual ? p.abertura_pendente(*atual) : std::nullopt;
            if (!atual) {
                ultimo = "nenhum painel atual";
                continue;
            }
            if (!ab || ab->widget != assunto) {
                ultimo = *atual + " mostra " + (ab ? "\"" + ab->widget + "\"" : "nada pedido");
                continue;
            }
            auto j = app_.janela(*atual);
            auto v = j ? j->visivel() : trelvo::nucleo::Resultado<bool>(false);
            if (!v || !*v) {
                ultimo = *atual + " pedido, janela oculta";
                continue;
            }
            if (!fora.empty())
                if (auto o = app_.janela(fora))
                    if (auto vo = o->visivel(); vo && *vo) {
                        ultimo = *atual + " visível, mas " + fora + " segue na tela";
                        continue;
                    }
            auto l = na_tela(*atual);
            if (!l) {
                ultimo = *atual + " visível para o programa, ainda não no servidor X";
                continue;
            }
            auto c = tela_.conteudo(l->x, l->y, l->largura, l->altura);
            if (c && *c >= 0.02) {
                rotulo = *atual;
                return ms_desde(t0, Relogio::now());
            }
            char buf[64];
            std::snprintf(buf, sizeof buf, " visível, conteúdo %.3f da região", c ? *c : -1.0);
            ultimo = *atual + buf;
        }
        if (visto) *visto = ultimo;
        return std::nullopt;
    }

    // The gallery as a user opens it from the strip's context menu, clicking through the X server:
    // a right click on the strip, then a click on the menu's gallery item, each figure from the
    // press to the panel's region on screen holding content. Several openings in a row 1.5 s
    // apart, none waiting for a spare, as a user's don't; each figure is listed, so that a slow
    // opening among fast ones shows.
    std::optional<std::string> menu_e_galeria(trelvo::barra::ServicoPaineis& p) {
        auto barra = app_.janela("main");
        if (!barra) return "barra ausente";
        auto bpos = na_tela("main");
        if (!bpos) return "a barra não está no servidor X";
        auto faixa = ponto_da_sonda("main", kFundoDaFaixa);
        if (!faixa) return "a faixa de widgets não tem fundo livre para o clique direito";
        std::vector<double> galeria, menu;
        int sem_reserva = 0;
        std::string lista;
        // The panel windows there before a click: one the click opens outside them was made for it.
        const auto conhecidas = [&p] {
            auto v = p.paineis_reserva();
            for (auto& r : p.reservas_recicladas()) v.push_back(std::move(r));
            if (auto a = p.rotulo_atual()) v.push_back(*a);
            return v;
        };
        for (int i = 0; i < op_.menu_galeria; ++i) {
            if (i > 0) std::this_thread::sleep_for(1500ms);
            auto reservas = conhecidas();
            auto t = tela_.clicar(bpos->x + faixa->first, bpos->y + faixa->second, 3);
            if (!t) return "sem conexão ao servidor X";
            std::string rotulo_menu;
            std::string visto;
            auto m = esperar_na_tela(p, "barra-menu", *t, {}, rotulo_menu, &visto);
            if (!m) return "o menu da faixa não apareceu (" + visto + ")";
            sem_reserva += std::find(reservas.begin(), reservas.end(), rotulo_menu) == reservas.end();
            auto item = ponto_da_sonda(rotulo_menu, kItemGaleria);
            if (auto j = app_.janela(rotulo_menu)) (void)j->avaliar_script(kOuvirCliques);
            auto mpos = na_tela(rotulo_menu);
            if (!item || !mpos) return "o item da galeria no menu não foi achado";
            reservas = conhecidas();
            t = tela_.clicar(mpos->x + item->first, mpos->y + item->second, 1);
            if (!t) return "sem conexão ao servidor X";
            std::string rotulo;
            auto g = esperar_na_tela(p, "galeria", *t, rotulo_menu, rotulo, &visto);
            if (!g && p.rotulo_atual() == rotulo_menu) {
                // A click on a menu item is never lost: what the menu's page saw of it, and where
                // the item is now against where the click aimed, say how far it got.
                auto item2 = ponto_da_sonda(rotulo_menu, kItemGaleria);
                auto mpos2 = na_tela(rotulo_menu);
                std::string onde = "clicked at " + std::to_string(mpos->x + item->first) + "," +
                                   std::to_string(mpos->y + item->second);
                if (item2 && mpos2)
                    onde += ", the item now at " + std::to_string(mpos2->x + item2->first) + "," +
                            std::to_string(mpos2->y + item2->second);
                return "o clique no item da galeria do menu se perdeu (" + visto + "; " + onde +
                       "; a página do menu viu: " + json_da_sonda(rotulo_menu, kCliquesVistos) + ")";
            }
            if (!g) return "a galeria aberta pelo menu não mostrou conteúdo em 15 s (" + visto + ")";
            const bool da_reserva = std::find(reservas.begin(), reservas.end(), rotulo) != reservas.end();
            sem_reserva += !da_reserva;
            menu.push_back(*m);
            galeria.push_back(*g);
            char buf[96];
            std::snprintf(buf, sizeof buf, "%s%.0f (menu %.0f%s)", lista.empty() ? "" : ", ", *g, *m,
                          da_reserva ? "" : ", a window made");
            lista += buf;
            std::this_thread::sleep_for(std::chrono::milliseconds(op_.aberto_ms));
            p.fechar_painel_atual(false);
            if (!trelvo_esperar([&] { return p.rotulo_atual() != rotulo; }, 15s)) return "a galeria não fechou";
            marcos_.esquecer(rotulo);
            marcos_.esquecer(rotulo_menu);
        }
        // What follows opens the gallery again: not within the moment a closed panel's reopening is
        // taken for the click that closed it.
        std::this_thread::sleep_for(1500ms);
        nota("the gallery opened from the strip's context menu by XTest clicks, " + std::to_string(galeria.size()) +
             " openings 1.5 s apart, ms from the click to content on screen: " + lista);
        auto ordenar = [](std::vector<double> v) {
            std::sort(v.begin(), v.end());
            return v;
        };
        const auto gs = ordenar(galeria), ms = ordenar(menu);
        medida("clique_menu_galeria_ms", gs[gs.size() / 2]);
        medida("clique_menu_galeria_max_ms", gs.back());
        medida("clique_menu_ms", ms[ms.size() / 2]);
        medida("clique_menu_max_ms", ms.back());
        medida("clique_menu_galeria_aberturas", static_cast<double>(galeria.size()));
        medida("clique_menu_galeria_sem_reserva", sem_reserva);
        return std::nullopt;
    }

    // One click on the spare path: from the click to the panel's content on
    // screen, the later of its content painted and its window shown, the same
    // for every panel (a page may paint its content in a window still hidden,
    // or a window may show before its page painted). From the moment the window shows until 150 ms after
    // its page said it was ready, the screen under it is read back: a window
    // of which one reading is mostly pure white is a white window. A window
    // shown before its page was ready is counted apart: it shows the panel's
    // colour without its content.
    Resultado abrir_e_fechar(trelvo::barra::ServicoPaineis& p, const Abertura& ab, bool esperar_calma = true) {
        Resultado r;
        if (!esperar_reserva(p)) return falha("sem painel reserva");
        if (esperar_calma) std::this_thread::sleep_for(1500ms);
        const auto reserva = p.painel_reserva();
        auto barra = app_.janela("main");
        if (!barra) return falha("barra ausente");
        if (reserva)
            if (auto j = app_.janela(*reserva)) (void)j->avaliar_script(script_pintura(ab.seletor));
        tomar_maior_estol();
        const auto t0 = Relogio::now();
        (void)barra->avaliar_script(ab.clique);
        std::string rotulo;
        std::optional<Relogio::time_point> visivel;
        std::optional<Relogio::time_point> pronto;
        const auto limite = t0 + 15s;
        while (Relogio::now() < limite) {
            if (rotulo.empty())
                if (auto atual = p.rotulo_atual()) rotulo = *atual;
            if (!rotulo.empty()) {
                if (!pronto) pronto = marcos_.ver("pronto:" + rotulo);
                auto j = app_.janela(rotulo);
                if (!visivel && j) {
                    auto v = j->visivel();
                    if (v && *v) visivel = Relogio::now();
                }
                if (visivel && j)
                    if (auto l = na_tela(rotulo))
                        if (auto b = tela_.branco(l->x, l->y, l->largura, l->altura); b && *b >= 0.5) r.branca = true;
                if (visivel && pronto && Relogio::now() - std::max(*visivel, *pronto) >= 150ms) break;
            }
            std::this_thread::sleep_for(1ms);
        }
        if (rotulo.empty()) return falha("nenhum painel abriu");
        if (!visivel || !pronto) return falha("o painel " + rotulo + " não ficou visível e pronto");
        r.antes_de_pronta = *visivel < *pronto;
        r.reserva = reserva && *reserva == rotulo;
        if (!esperar_pintura(rotulo, ab.seletor, 10s)) return falha("o painel " + rotulo + " não pintou");
        const double pintado = ms_desde(t0, *marcos_.ver("pintado:" + rotulo));
        r.ms = std::max(pintado, ms_desde(t0, *visivel));
        r.estol_ms = tomar_maior_estol();
        const auto depois_do_clique = [&](std::optional<Relogio::time_point> t) {
            return t && *t >= t0 ? ms_desde(t0, *t) : -1.0;
        };
        r.etapas = {depois_do_clique(marcos_.ver("abrir_painel")),
                    depois_do_clique(marcos_.ver("painel-abrir")),
                    ms_desde(t0, *pronto),
                    ms_desde(t0, *visivel),
                    pintado,
                    r.ms};
        std::this_thread::sleep_for(std::chrono::milliseconds(op_.aberto_ms));
        p.fechar_painel_atual(false);
        // Closed: gone, or off the screen and no longer the current panel (its window loads its page
        // again to serve a later panel).
        const auto fechado = [&] {
            if (p.rotulo_atual() == rotulo) return false;
            auto j = app_.janela(rotulo);
            if (!j) return true;
            auto v = j->visivel();
            return !v || !*v;
        };
        if (!trelvo_esperar(fechado, 15s)) return falha("o painel " + rotulo + " não fechou");
        marcos_.esquecer(rotulo);
        return r;
    }

    trelvo::casca::Aplicacao& app_;
    Marcos& marcos_;
    const Opcoes& op_;
    Tela tela_;
    std::uint64_t ouvinte_ = 0;
    int codigo_ = 0;
};

std::optional<Opcoes> ler_opcoes(int argc, char** argv) {
    if (argc < 2) return std::nullopt;
    Opcoes o;
    o.modo = argv[1];
    if (o.modo != "partida" && o.modo != "completa") return std::nullopt;
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::string k = argv[i];
        const char* v = argv[i + 1];
        if (k == "--pasta") o.pasta = v;
        else if (k == "--ocioso") o.ocioso_s = std::atoi(v);
        else if (k == "--chamadas") o.chamadas = std::max(10, std::atoi(v));
        else if (k == "--aberturas") o.aberturas = std::max(1, std::atoi(v));
        else if (k == "--imersao") o.imersao_s = std::atoi(v);
        else if (k == "--passo-imersao") o.passo_imersao_ms = std::max(0, std::atoi(v));
        else if (k == "--aberto") o.aberto_ms = std::max(0, std::atoi(v));
        else if (k == "--menu-galeria") o.menu_galeria = std::max(1, std::atoi(v));
        else if (k == "--repouso") o.repouso = std::string(v) == "sim";
        else if (k == "--composicao" && (std::string(v) == "camadas" || std::string(v) == "software"))
            o.camadas = std::string(v) == "camadas";
        else if (k == "--aceleracao" && std::string(v) == "sempre") o.aceleracao = trelvo::casca::Aceleracao::sempre;
        else if (k == "--aceleracao" && std::string(v) == "nunca") o.aceleracao = trelvo::casca::Aceleracao::nunca;
        else if (k == "--aceleracao" && std::string(v) == "padrao") o.aceleracao = trelvo::casca::Aceleracao::padrao;
        else if (k == "--limite-memoria" && std::atoi(v) > 0)
            o.limite_memoria_mib = static_cast<unsigned>(std::atoi(v));
        else if (k == "--intervalo-memoria" && std::atof(v) > 0) o.intervalo_memoria_s = std::atof(v);
        else if (k == "--widgets") {
            o.widgets.emplace();
            std::istringstream in(v);
            for (std::string w; std::getline(in, w, ',');)
                if (!w.empty()) o.widgets->push_back(w);
        } else if (k == "--cache" && (std::string(v) == "navegador" || std::string(v) == "documento"))
            o.cache_de_navegador = std::string(v) == "navegador";
        else if (k == "--paineis" && (std::string(v) == "barra" || std::string(v) == "proprio"))
            o.paineis_na_barra = std::string(v) == "barra";
        else return std::nullopt;
    }
    if (o.pasta.empty()) return std::nullopt;
    return o;
}

// ---------------------------------------------------------------- the peers

// Whether a viewable window of the process is on the screen: a top-level
// window or one a window manager's frame holds.
bool janela_do_processo_mapeada(Display* d, pid_t pid) {
    const Atom a_pid = XInternAtom(d, "_NET_WM_PID", False);
    const auto do_processo = [&](Window w) {
        Atom tipo = 0;
        int formato = 0;
        unsigned long n = 0, resto = 0;
        unsigned char* dados = nullptr;
        bool sim = false;
        if (XGetWindowProperty(d, w, a_pid, 0, 1, False, XA_CARDINAL, &tipo, &formato, &n, &resto, &dados) == Success &&
            dados && formato == 32 && n == 1)
            sim = static_cast<pid_t>(*reinterpret_cast<unsigned long*>(dados)) == pid;
        if (dados) XFree(dados);
        XWindowAttributes at{};
        return sim && XGetWindowAttributes(d, w, &at) && at.map_state == IsViewable;
    };
    const auto filhas = [&](Window w) {
        Window raiz = 0, pai = 0, *f = nullptr;
        unsigned n = 0;
        std::vector<Window> r;
        if (XQueryTree(d, w, &raiz, &pai, &f, &n) && f) r.assign(f, f + n);
        if (f) XFree(f);
        return r;
    };
    for (Window w : filhas(DefaultRootWindow(d))) {
        if (do_processo(w)) return true;
        for (Window q : filhas(w))
            if (do_processo(q)) return true;
    }
    return false;
}

// Native bars measured as the program is, one after the other on the same
// display: from their start to their window on the screen, then their whole
// process tree settled and idle.
//   trelvo_bancada pares [--ocioso S] [--assentar S] NOME 'COMANDO' [NOME 'COMANDO' ...]
int medir_pares(int argc, char** argv) {
    int ocioso = 60, assentar = 15;
    std::vector<std::pair<std::string, std::string>> pares;
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::string k = argv[i];
        if (k == "--ocioso") ocioso = std::atoi(argv[i + 1]);
        else if (k == "--assentar") assentar = std::atoi(argv[i + 1]);
        else pares.emplace_back(k, argv[i + 1]);
    }
    if (pares.empty() || ocioso <= 0 || assentar < 0) {
        std::fprintf(stderr, "uso: trelvo_bancada pares [--ocioso S] [--assentar S] NOME 'COMANDO' ...\n");
        return 2;
    }
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::printf("falha sem tela para os pares\n");
        return 1;
    }
    int codigo = 0;
    for (const auto& [nome, comando] : pares) {
        auto t0 = Relogio::now();
        pid_t p = -1;
        bool mapeada = false;
        // A peer that dies before its window shows is started once more: tint2 quits on an X
        // error when a window it lists at start (the previous peer's, going away) is gone by
        // the time it asks about it.
        for (int tentativa = 0; tentativa < 2 && !mapeada; ++tentativa) {
            t0 = Relogio::now();
            p = fork();
            if (p == 0) {
                setpgid(0, 0);
                execl("/bin/sh", "sh", "-c", ("exec " + comando).c_str(), static_cast<char*>(nullptr));
                _exit(127);
            }
            if (p < 0) break;
            setpgid(p, p);
            bool saiu = false;
            while (!mapeada && Relogio::now() - t0 < 20s && !saiu) {
                saiu = waitpid(p, nullptr, WNOHANG) != 0;
                mapeada = !saiu && janela_do_processo_mapeada(d, p);
                if (!mapeada && !saiu) std::this_thread::sleep_for(5ms);
            }
            if (!saiu) break;
            nota(nome + " saiu antes de mostrar sua janela");
        }
        if (p < 0) {
            std::printf("falha %s não começou\n", nome.c_str());
            codigo = 1;
            break;
        }
        if (mapeada) {
            medida("par_" + nome + "_partida_ms", ms_desde(t0, Relogio::now()));
            std::this_thread::sleep_for(std::chrono::seconds(assentar));
            const Amostra a = amostrar(p);
            const auto ta = Relogio::now();
            std::this_thread::sleep_for(std::chrono::seconds(ocioso));
            const Amostra b = amostrar(p);
            const double s = ms_desde(ta, Relogio::now()) / 1000.0;
            long trocas = 0;
            for (const auto& [k, v] : b.trocas) {
                auto it = a.trocas.find(k);
                trocas += v.second - (it == a.trocas.end() ? 0 : it->second.second);
            }
            medida("par_" + nome + "_cpu_pct", 100.0 * (b.ticks - a.ticks) / sysconf(_SC_CLK_TCK) / s);
            medida("par_" + nome + "_despertares_por_s", trocas / s);
            medida("par_" + nome + "_pss_mib", pss_mib(p));
        } else {
            std::printf("falha a janela de %s não apareceu\n", nome.c_str());
            codigo = 1;
        }
        // tint2 may hang on its way out after SIGTERM: 5 s, then SIGKILL.
        kill(-p, SIGTERM);
        const auto tt = Relogio::now();
        while (waitpid(p, nullptr, WNOHANG) == 0) {
            if (Relogio::now() - tt > 5s) {
                kill(-p, SIGKILL);
                waitpid(p, nullptr, 0);
                break;
            }
            std::this_thread::sleep_for(20ms);
        }
        if (codigo) break;
    }
    XCloseDisplay(d);
    return codigo;
}

}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (argc > 1 && std::string(argv[1]) == "pares") return medir_pares(argc, argv);
    const auto op = ler_opcoes(argc, argv);
    if (!op) {
        std::fprintf(
            stderr,
            "uso: trelvo_bancada partida|completa --pasta DIR [--ocioso S] [--chamadas N] "
            "[--aberturas N] [--menu-galeria N] [--imersao S] [--passo-imersao MS] [--aberto MS] [--repouso sim] "
            "[--aceleracao "
            "padrao|sempre|nunca] "
            "[--composicao "
            "camadas|software] "
            "[--limite-memoria MIB] [--intervalo-memoria S] [--cache documento|navegador] [--paineis barra|proprio] "
            "[--widgets A,B,...]\n");
        return 2;
    }
    std::error_code ec;
    for (const char* sub : {"Trelvo", "casa", "config", "dados", "cache", "run"})
        fs::create_directories(op->pasta / sub, ec);
    fs::permissions(op->pasta / "run", fs::perms::owner_all, ec);
    for (const auto& [k, sub] : std::vector<std::pair<const char*, const char*>>{{"HOME", "casa"},
                                                                                 {"XDG_CONFIG_HOME", "config"},
                                                                                 {"XDG_DATA_HOME", "dados"},
                                                                                 {"XDG_CACHE_HOME", "cache"},
                                                                                 {"XDG_RUNTIME_DIR", "run"}})
        ::setenv(k, (op->pasta / sub).c_str(), 1);
    ::setenv("LOCALAPPDATA", op->pasta.c_str(), 1);
    // Every request of the back end goes to a closed local port: the online
    // widgets and the update check fail at once instead of reaching out.
    ::setenv("ALL_PROXY", "http://127.0.0.1:9", 1);
    ::unsetenv("NO_PROXY");
    ::unsetenv("no_proxy");
    const fs::path config = op->pasta / "Trelvo" / "config.json";
    if (!fs::exists(config)) {
        std::ofstream f(config);
        trelvo::nucleo::Json c = trelvo::nucleo::Json::parse(
            R"({"idioma":"pt-BR","consentimentoRespondido":true,"boasVindasConcluida":true,"barraWindows":"manter"})");
        if (op->widgets) c["widgets"] = *op->widgets;
        f << c.dump();
    }

    Marcos marcos;
    trelvo::casca::gtk::OpcoesGtk og;
    og.aceleracao_forcada = op->aceleracao;
    og.composicao_em_camadas = op->camadas;
    og.limite_memoria_web_mib = op->limite_memoria_mib;
    og.intervalo_memoria_s = op->intervalo_memoria_s;
    og.cache_de_navegador = op->cache_de_navegador;
    og.ao_carregar = [&marcos](const std::string& rotulo, const char* etapa) {
        marcos.marcar(rotulo.empty() ? std::string(etapa) : std::string(etapa) + ":" + rotulo);
    };
    trelvo::app::OpcoesDoPrograma opcoes_do_programa;
    opcoes_do_programa.paineis_no_processo_da_barra = op->paineis_na_barra;
    trelvo::app::PecasDaPartida p = trelvo::app::montar_programa(
        [og, &marcos](trelvo::casca::Construcao c) {
            marcos.marcar("construir");
            // GTK's own start apart from the web views' (it happens once).
            if (trelvo::casca::gtk::iniciar_gtk()) marcos.marcar("gtk");
            return trelvo::casca::gtk::criar_aplicacao(std::move(c), og);
        },
        [] { return trelvo::contexto::criar_contexto(); }, std::move(opcoes_do_programa));
    auto gerar = p.gerar_contexto;
    p.gerar_contexto = [gerar, &marcos]() -> trelvo::nucleo::Resultado<trelvo::casca::Contexto> {
        auto c = gerar();
        marcos.marcar("contexto");
        if (c)
            for (auto& j : c.valor().janelas)
                if (j.rotulo == "main") j.scripts_iniciais.emplace_back(kBarraPintada);
        return c;
    };
    auto despachante = p.despachante;
    p.despachante = [despachante,
                     &marcos](std::shared_ptr<trelvo::app::ConfigGerenciada> g) -> trelvo::casca::ManipuladorIpc {
        trelvo::casca::ManipuladorIpc interno = despachante(std::move(g));
        marcos.marcar("despachante");
        return [interno, &marcos](trelvo::casca::ChamadaIpc ch) {
            if (ch.comando == "bancada_nada") return ch.resposta->ok(nullptr);
            if (ch.comando == "bancada_marco") {
                if (ch.args.contains("pagina")) {
                    std::lock_guard lk(marcos.m);
                    marcos.etapas_da_pagina = ch.args;
                }
                marcos.marcar(ch.args.value("marco", ""));
                return ch.resposta->ok(nullptr);
            }
            if (ch.comando == "bancada_ida_e_volta") {
                {
                    std::lock_guard lk(marcos.m);
                    marcos.ida_e_volta = ch.args;
                }
                marcos.marcar("ida-e-volta");
                return ch.resposta->ok(nullptr);
            }
            if (ch.comando == "bancada_sonda") {
                {
                    std::lock_guard lk(marcos.m);
                    marcos.sonda[ch.rotulo] = ch.args;
                }
                marcos.marcar("sonda:" + ch.rotulo);
                return ch.resposta->ok(nullptr);
            }
            {
                std::lock_guard lk(marcos.m);
                if (marcos.contando) ++marcos.comandos[ch.rotulo + ":" + ch.comando];
            }
            if (ch.comando == "bancada_webgl") {
                {
                    std::lock_guard lk(marcos.m);
                    marcos.webgl = ch.args;
                }
                marcos.marcar("webgl");
                return ch.resposta->ok(nullptr);
            }
            if (ch.comando == "painel_pronto") marcos.marcar("pronto:" + ch.rotulo);
            if (ch.comando == "abrir_painel") marcos.marcar_de_novo("abrir_painel");
            // The bar page's first questions and, for the two its first
            // render waits for, the moment their answer is handed back.
            if (ch.rotulo == "main") {
                marcos.marcar("comando:main");
                marcos.marcar("comando:main:" + ch.comando);
                if (ch.comando == "ler_config" || ch.comando == "idioma_windows")
                    ch.resposta = std::make_shared<trelvo::casca::RespostaIpc>(
                        [original = ch.resposta, chave = "resposta:main:" + ch.comando,
                         &marcos](trelvo::casca::RespostaIpc::Valor v) {
                            marcos.marcar(chave);
                            switch (v.tipo) {
                                case trelvo::casca::RespostaIpc::Valor::Tipo::json:
                                    original->ok(std::move(v.json));
                                    break;
                                case trelvo::casca::RespostaIpc::Valor::Tipo::erro:
                                    original->erro(std::move(v.erro));
                                    break;
                                case trelvo::casca::RespostaIpc::Valor::Tipo::bytes:
                                    original->bytes(std::move(v.bytes));
                                    break;
                            }
                        });
            }
            bool no_principal;
            {
                std::lock_guard lk(marcos.m);
                no_principal = marcos.principal == std::this_thread::get_id();
            }
            // An asynchronous command's time here is its hand-off to the pool, not its body.
            std::string comando = no_principal ? ch.comando : std::string();
            if (const auto* d = no_principal ? trelvo::nucleo::procurar_comando(comando) : nullptr;
                d && d->modo == trelvo::nucleo::Modo::Assincrono)
                comando += " (hand-off)";
            const auto t = Relogio::now();
            interno(std::move(ch));
            if (no_principal) {
                const double ms = ms_desde(t, Relogio::now());
                std::lock_guard lk(marcos.m);
                auto& maior = marcos.no_principal_ms[comando];
                maior = std::max(maior, ms);
            }
        };
    };
    std::unique_ptr<Medicao> medicao;
    const int codigo = teste::rodar_conduzido(
        p,
        [&](trelvo::casca::Aplicacao& app) -> trelvo::nucleo::Status {
            marcos.marcar("configurar-fim");
            // Run by the main loop's first turns, once the start's set-up is over.
            if (!app.no_principal([&marcos] {
                    marcos.marcar("laco");
                    {
                        std::lock_guard lk(marcos.m);
                        marcos.principal = std::this_thread::get_id();
                    }
                    g_poll_original = g_main_context_get_poll_func(nullptr);
                    g_main_context_set_poll_func(nullptr, poll_medido);
                }))
                return trelvo::nucleo::erro("a fila da thread principal recusou a marca do laço");
            medicao = std::make_unique<Medicao>(app, marcos, *op);
            return trelvo::nucleo::Status::sucesso();
        },
        [&](trelvo::casca::Aplicacao&) { medicao->executar(); });
    if (codigo != 0) std::printf("falha o programa saiu com %d\n", codigo);
    return codigo != 0 ? codigo : (medicao ? medicao->codigo() : 1);
}
