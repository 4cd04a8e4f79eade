// The hook's start-up input diagnostics over a scripted window list.
#include <gtest/gtest.h>

#include "janelas/diagnostico_de_entrada.hpp"
#include "plataforma/falsos/janelas_falsas.hpp"

namespace trelvo::janelas {
namespace {

TEST(DiagnosticoDeEntrada, DescreveJanelas) {
    plataforma::LeitorDeJanelasFalso leitor;
    leitor.nova(0x3a0000b, "Editor", 812).classe = "Gedit";
    leitor.janela(0x1c00007);  // no owner known, no class
    struct Caso {
        plataforma::LeitorDeJanelas* leitor;
        nucleo::IdJanela janela;
        const char* esperado;
    } casos[] = {
        {&leitor, 0, "hwnd=0"},
        {&leitor, 0x3a0000b, "hwnd=0x3A0000B pid=812 tid=0 classe=Gedit"},
        {&leitor, 0x1c00007, "hwnd=0x1C00007 pid=0 tid=0 classe="},
        {&leitor, 0x999, "hwnd=0x999 pid=0 tid=0 classe="},  // gone
        {nullptr, 0x42, "hwnd=0x42 pid=0 tid=0 classe="},
    };
    for (const auto& c : casos) EXPECT_EQ(descrever_janela(c.leitor, c.janela), c.esperado);
}

TEST(DiagnosticoDeEntrada, LinhasDoInicio) {
    plataforma::LeitorDeJanelasFalso leitor;
    leitor.proprio = 7;
    leitor.nova(0x10, "Trelvo", 7).classe = "Trelvo";
    leitor.nova(0x20, "Terminal", 900).classe = "XTerm";
    std::vector<std::string> linhas;
    auto registrar = [&](std::string_view nivel, const std::string& texto) {
        linhas.push_back(std::string(nivel) + " " + texto);
    };

    leitor.frente = 0x20;
    registrar_entrada_no_inicio(&leitor, {0x10, 3, 4242}, registrar);
    leitor.frente = 0x10;
    registrar_entrada_no_inicio(&leitor, {0x10, 3, 4242}, registrar);
    const std::vector<std::string> esperadas = {
        "info gancho entrada inicio barra=(hwnd=0x10 pid=7 tid=0 classe=Trelvo) tid_gancho=3",
        "info gancho fila de entrada inicio frente=(hwnd=0x20 pid=900 tid=0 classe=XTerm)",
        "info gancho fila de entrada inicio pid=7 tid=4242 janela_de_outra_thread=false ativa=(hwnd=0) foco=(hwnd=0)",
        "info gancho entrada inicio barra=(hwnd=0x10 pid=7 tid=0 classe=Trelvo) tid_gancho=3",
        "info gancho fila de entrada inicio frente=(hwnd=0x10 pid=7 tid=0 classe=Trelvo)",
        "info gancho fila de entrada inicio pid=7 tid=4242 janela_de_outra_thread=false "
        "ativa=(hwnd=0x10 pid=7 tid=0 classe=Trelvo) foco=(hwnd=0x10 pid=7 tid=0 classe=Trelvo)",
    };
    EXPECT_EQ(linhas, esperadas);
}

}  // namespace
}  // namespace trelvo::janelas
