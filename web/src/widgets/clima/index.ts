// The weather of the configured city: current conditions with the full forecast panel, the
// details, the next hours, the next days and the condition in words. Only `clima` declares the
// read; the other views run that same read (same id, so one cache entry serves them all).
import './estilos.css';
import { createElement } from 'preact';
import { sobDemanda, partilhar, type FamiliaWidgets } from '../base';
import { iconeDoSimbolo, leitorClima, type LeituraClima } from './logica';
import { useAcoesMenuClima, useAcoesMenuVistaClima } from './menu';
import { CompactoClima, CompactoDetalhes, CompactoHoras, CompactoSemana, CompactoTexto } from './vistas';
import { IconeTempo } from './vistas-icone';

// The clock tiles that show the weather run this same read (one cache entry serves all).
partilhar({
  leitorClima,
  climaAgora: (dados) => {
    const d = dados as LeituraClima | null;
    return d ? { temperatura: d.temperatura, simbolo: d.simbolo, dias: d.dias } : null;
  },
  SimboloClima: ({ simbolo, tamanho }) => createElement(IconeTempo, { nome: iconeDoSimbolo(simbolo), tamanho }),
});

const painelPrevisao = { tamanhoPainel: { largura: 620, altura: 570 }, semCabecalho: true } as const;

const clima: FamiliaWidgets = {
  nome: 'clima',
  escopo: [
    'clima',
    'cl-sem-dados',
    'cl-detalhes',
    'cl-faixa',
    'cl-texto',
    'cl-painel',
    'cl-painel-lista',
    'icone-tempo',
  ],
  widgets: [
    {
      id: 'clima',
      opcoesPadrao: {},
      buscar: leitorClima.buscar,
      intervaloSeg: leitorClima.intervaloSeg,
      dependeDe: leitorClima.dependeDe,
      Compacto: CompactoClima,
      Painel: sobDemanda(() => import('./painel').then((m) => m.PainelClima)),
      useAcoesMenu: useAcoesMenuClima,
      ...painelPrevisao,
    },
    {
      id: 'clima-detalhes',
      opcoesPadrao: {},
      Compacto: CompactoDetalhes,
      Painel: sobDemanda(() => import('./painel').then((m) => m.PainelClimaCompartilhado)),
      useAcoesMenu: useAcoesMenuVistaClima,
      ...painelPrevisao,
    },
    {
      id: 'clima-horas',
      opcoesPadrao: {},
      Compacto: CompactoHoras,
      Painel: sobDemanda(() => import('./painel').then((m) => m.PainelHoras)),
      useAcoesMenu: useAcoesMenuVistaClima,
      tamanhoPainel: { largura: 340, altura: 300 },
    },
    {
      id: 'clima-semana',
      opcoesPadrao: {},
      Compacto: CompactoSemana,
      Painel: sobDemanda(() => import('./painel').then((m) => m.PainelSemana)),
      useAcoesMenu: useAcoesMenuVistaClima,
      tamanhoPainel: { largura: 320, altura: 310 },
    },
    {
      id: 'clima-texto',
      opcoesPadrao: {},
      Compacto: CompactoTexto,
      Painel: sobDemanda(() => import('./painel').then((m) => m.PainelClimaCompartilhado)),
      useAcoesMenu: useAcoesMenuVistaClima,
      ...painelPrevisao,
    },
  ],
};

export default clima;
