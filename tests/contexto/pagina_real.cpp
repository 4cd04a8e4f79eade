// The embedded page in the real shell (run under com-xvfb): the bundle runs,
// the style sheet applies, both city chunks load over the asset scheme, and
// the security policy holds. An initialisation script reports back through a
// command once the page has loaded.
#include <chrono>
#include <cstdio>

#include "casca/gtk.hpp"
#include "contexto/contexto.hpp"
#include "contexto/recursos.hpp"
#include "nucleo/thread.hpp"

using namespace trelvo::casca;

int main() {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::string chunks, leitor_de_agendas;
    for (const auto& r : trelvo::contexto::recursos_embutidos()) {
        std::string_view c = r.caminho;
        if (c.starts_with("/assets/municipios-") || c.starts_with("/assets/cidades-mundo-"))
            chunks += std::string(chunks.empty() ? "" : ",") + "'." + std::string(c) + "'";
        if (c.starts_with("/assets/logica-trabalhador-")) leitor_de_agendas = "." + std::string(c);
    }
    Construcao c;
    c.contexto = trelvo::contexto::criar_contexto();
    c.contexto.janelas[0].visivel = true;
    c.contexto.janelas[0].scripts_iniciais.push_back(R"(
      window.__inicial = document.readyState;
      addEventListener('load', async () => {
        const r = {};
        r.inicialAntes = window.__inicial === 'loading';
        r.raiz = document.body.firstElementChild?.childElementCount ?? -1;
        r.estilos = [...document.styleSheets].reduce((n, s) => n + s.cssRules.length, 0);
        try {
          const ms = await Promise.all([)" + chunks + R"(].map(u => import(new URL(u, location.href).href)));
          r.chunks = ms.length;
        } catch (e) { r.chunks = String(e); }
        // The calendar reader's worker loads from the scheme and answers one feed.
        r.trabalhador = await new Promise((pronto) => {
          const w = new Worker(new URL(')" + leitor_de_agendas +
                                                     R"(', location.href), { type: 'module' });
          w.onmessage = (m) => pronto(m.data.lido ? m.data.lido.eventos.map((e) => e.titulo) : m.data);
          w.onerror = (e) => pronto('erro: ' + e.message);
          w.postMessage({ texto: 'BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nDTSTART:20260310T130000Z\r\nSUMMARY:ok\r\nEND:VEVENT\r\nEND:VCALENDAR',
                          de: Date.UTC(2026, 0), ate: Date.UTC(2027, 0), fuso: 'UTC', maximo: 10 });
        });
        try { eval('1'); r.eval = 'permitido'; } catch (e) { r.eval = 'bloqueado'; }
        try {
          const s = document.createElement('script');
          s.textContent = 'window.__inline = 1';
          document.head.appendChild(s);
          r.inline = window.__inline === 1 ? 'permitido' : 'bloqueado';
        } catch (e) { r.inline = 'erro'; }
        r.webgl2 = !!document.createElement('canvas').getContext('webgl2');
        localStorage.setItem('sonda', 'ok');
        r.localStorage = localStorage.getItem('sonda');
        r.origem = location.origin;
        // A tile shell takes no room while its tile shows nothing, and shows once it has content:
        // the engine's own restyling decides this, so it is checked in WebKit itself.
        const quadro = () => new Promise((f) => requestAnimationFrame(() => requestAnimationFrame(f)));
        const casca = document.createElement('button');
        casca.className = 'widget-botao';
        casca.innerHTML = '<span class="conteudo-do-ladrilho"></span>';
        document.body.append(casca);
        await quadro();
        r.cascaVazia = casca.getBoundingClientRect().width;
        casca.firstChild.innerHTML = '<span style="display:inline-block;width:20px;height:10px">x</span>';
        await quadro();
        r.cascaCheia = casca.getBoundingClientRect().width;
        casca.firstChild.replaceChildren();
        await quadro();
        r.cascaEsvaziada = casca.getBoundingClientRect().width;
        casca.remove();
        window.__TRELVO__.invocar('resultado', r);
      });
    )");
    int falhas = 0;
    std::shared_ptr<Aplicacao> app;
    std::vector<std::string> comandos_da_pagina;
    c.ao_comando = [&](ChamadaIpc ch) {
        if (ch.comando != "resultado") {
            comandos_da_pagina.push_back(ch.comando);
            ch.resposta->erro("indisponível no teste");
            return;
        }
        ch.resposta->ok(nullptr);
        auto& r = ch.args;
        std::printf("resultado: %s\n", r.dump().c_str());
        auto verificar = [&](bool ok, const char* o_que) {
            std::printf("%s %s\n", ok ? "ok  " : "FALHA", o_que);
            falhas += !ok;
        };
        verificar(r["inicialAntes"] == true, "script inicial roda antes da página");
        // The bundle ran: it drew into its root or already called the back end.
        verificar((r["raiz"].is_number() && r["raiz"].get<int>() > 0) || !comandos_da_pagina.empty(),
                  "o script da página rodou");
        verificar(r["estilos"].is_number() && r["estilos"].get<int>() > 0, "a folha de estilo aplicou regras");
        verificar(r["chunks"] == 2, "as duas tabelas de cidades carregam sob demanda");
        verificar(r["inline"] == "bloqueado", "script embutido bloqueado pela política de conteúdo");
        verificar(r["trabalhador"].dump() == R"(["ok"])", "o leitor de agendas roda num trabalhador");
        verificar(r["localStorage"] == "ok", "localStorage funciona na origem própria");
        verificar(r["origem"] == "trelvo://app", "origem própria");
        verificar(r["cascaVazia"] == 0 && r["cascaCheia"].is_number() && r["cascaCheia"].get<double>() >= 20 &&
                      r["cascaEsvaziada"] == 0,
                  "ladrilho vazio não ocupa lugar e aparece quando recebe conteúdo");
        app->sair(falhas ? 1 : 0);
    };
    gtk::OpcoesGtk og;
    og.usar_pasta_de_dados = false;
    auto criado = gtk::criar_aplicacao(std::move(c), og);
    if (!criado) {
        std::fprintf(stderr, "falha ao criar: %s\n", criado.erro().c_str());
        return 1;
    }
    app = *criado;
    // Never hang. Joined as soon as the loop ends, so it never outlives the
    // shell it would stop (the exit may be slow).
    trelvo::nucleo::Trabalhador vigia("vigia", "teste");
    if (!vigia.iniciar([a = app.get(), &vigia] {
            if (!vigia.dormir_por(std::chrono::seconds(60))) return;
            std::fprintf(stderr, "FALHA tempo esgotado\n");
            a->sair(2);
        })) {
        std::fprintf(stderr, "falha ao iniciar o vigia\n");
        return 1;
    }
    int codigo = app->executar(nullptr);
    vigia.parar();
    std::printf("%s\n", codigo == 0 ? "PASSOU" : "FALHOU");
    return codigo;
}
