// A tray host's dbusmenu call on any bytes, for each method the menu serves:
// the arguments as GDBus hands them over, the answer of the method's reply
// type or a refusal with a reason, each item in it at most once, every
// error entry once, and each item clicked at most once.
#include <gio/gio.h>

#include <algorithm>
#include <set>

#include "casca/sni.hpp"
#include "ferramentas/fuzzing.hpp"

namespace {

using trelvo::casca::ItemMenu;
using trelvo::casca::MenuDbusmenu;

struct Metodo {
    const char* nome;
    const char* argumentos;
    const char* resposta;
};

constexpr Metodo kMetodos[] = {
    {"GetLayout", "(iias)", "(u(ia{sv}av))"}, {"GetGroupProperties", "(aias)", "(a(ia{sv}))"},
    {"GetProperty", "(is)", "(v)"},           {"Event", "(isvu)", "()"},
    {"EventGroup", "(a(isvu))", "(ai)"},      {"AboutToShow", "(i)", "(b)"},
    {"AboutToShowGroup", "(ai)", "(aiai)"},
};

// A menu whose ids have a gap, as one changed since a host read it has.
MenuDbusmenu menu_de_teste() {
    MenuDbusmenu m({{"mostrar", "Mostrar barra"},
                    {"config", "Configurações"},
                    {"indisponivel", "Sem_acesso", false, false},
                    ItemMenu::separacao(),
                    {"sair", "Sair"}});
    m.definir({{"config", "Configurações"}, ItemMenu::separacao(), {"sair", "Sair"}, {"novo", "Novo"}});
    return m;
}

// The ints of an "ai" value, each one once or a trap.
std::set<int> unicos(GVariant* lista) {
    std::set<int> r;
    gsize n = 0;
    const auto* v = static_cast<const gint32*>(g_variant_get_fixed_array(lista, &n, sizeof(gint32)));
    for (gsize i = 0; i < n; ++i)
        if (!r.insert(v[i]).second) __builtin_trap();
    return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho) {
    static const MenuDbusmenu menu = menu_de_teste();
    if (tamanho == 0) return 0;
    const Metodo& m = kMetodos[dados[0] % std::size(kMetodos)];
    GBytes* bytes = g_bytes_new(dados + 1, tamanho - 1);
    GVariant* lido = g_variant_ref_sink(g_variant_new_from_bytes(G_VARIANT_TYPE(m.argumentos), bytes, FALSE));
    g_bytes_unref(bytes);
    // GDBus checks a message's bytes before a handler sees them.
    GVariant* parametros = g_variant_get_normal_form(lido);
    g_variant_unref(lido);

    const trelvo::casca::RespostaDbusmenu r = menu.responder(m.nome, parametros);
    if (r.desconhecido) __builtin_trap();
    if (r.erro.empty() == (r.corpo == nullptr)) __builtin_trap();
    if (r.corpo) {
        GVariant* corpo = g_variant_ref_sink(r.corpo);
        if (!g_variant_is_of_type(corpo, G_VARIANT_TYPE(m.resposta))) __builtin_trap();
        const std::string_view nome = m.nome;
        if (nome == "GetGroupProperties") {
            // At most every item and the root, each once.
            GVariant* lista = g_variant_get_child_value(corpo, 0);
            const gsize n = g_variant_n_children(lista);
            if (n > 5) __builtin_trap();
            std::set<int> ids;
            for (gsize i = 0; i < n; ++i) {
                gint32 id = 0;
                g_variant_get_child(lista, i, "(i@a{sv})", &id, nullptr);
                if (!ids.insert(id).second) __builtin_trap();
            }
            g_variant_unref(lista);
        } else if (nome == "EventGroup" || nome == "AboutToShowGroup") {
            GVariant* erros = g_variant_get_child_value(corpo, nome == "EventGroup" ? 0 : 1);
            if (unicos(erros).size() > trelvo::casca::kMaximoDeIdsPorPedido) __builtin_trap();
            g_variant_unref(erros);
        }
        g_variant_unref(corpo);
    }
    std::set<int> clicados;
    for (const int id : r.escolhidos)
        if (!menu.item(id) || !clicados.insert(id).second) __builtin_trap();
    g_variant_unref(parametros);
    return 0;
}
