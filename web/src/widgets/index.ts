// The ordered list of every widget kind: the catalogue's records with the views of the families
// imported below. A family is added here by name; a kind without a family keeps a plain name
// tile and stays out of the gallery (construido false). See README.md in this folder.
import './comum.css';
import { createElement } from 'preact';
import { Icone } from '../icones/Icone';
import { Ladrilho } from '../ladrilho/primitivas';
import { catalogoWidgets, diagnosticoDeMenu } from '../registro/catalogo';
import { nomeDoWidget } from '../registro/funcoes';
import { carregarVistas } from '../registro/sobDemanda';
import type { DefinicaoWidget, FamiliaWidgets, PropsCompacto, VisoesWidget } from '../registro/tipos';
import agenda from './agenda';
import atalhos from './atalhos';
import bateria from './bateria';
import brilho from './brilho';
import calculadora from './calculadora';
import clima from './clima';
import computador from './computador';
import conexoes from './conexoes';
import contasUsuario from './contas-usuario';
import desempenho from './desempenho';
import dev from './dev';
import dinheiro from './dinheiro';
import discos from './discos';
import ia from './ia';
import lixeira from './lixeira';
import midia from './midia';
import notas from './notas';
import notificacoes from './notificacoes';
import papel from './papel';
import processos from './processos';
import progresso from './progresso';
import receitas from './receitas';
import recentes from './recentes';
import relogios from './relogios';
import sol from './sol';
import som from './som';
import tema from './tema';
import tempoDeTela from './tempo-de-tela';
import temperatura from './temperatura';
import temporizadores from './temporizadores';

export const familias: readonly FamiliaWidgets[] = [
  atalhos,
  lixeira,
  recentes,
  computador,
  tempoDeTela,
  relogios,
  agenda,
  progresso,
  temporizadores,
  notas,
  calculadora,
  sol,
  ia,
  clima,
  desempenho,
  processos,
  discos,
  temperatura,
  brilho,
  bateria,
  som,
  midia,
  conexoes,
  notificacoes,
  papel,
  tema,
  dinheiro,
  contasUsuario,
  receitas,
  dev,
];

/** Each kind's views; a kind that two families claim is a mistake caught at start-up. */
export function visoesDasFamilias(lista: readonly FamiliaWidgets[]): Map<string, VisoesWidget> {
  const m = new Map<string, VisoesWidget>();
  const dono = new Map<string, string>();
  for (const f of lista) {
    for (const v of f.widgets) {
      const antes = dono.get(v.id);
      if (antes !== undefined) throw new Error(`widget ${v.id} vem de ${antes} e de ${f.nome}`);
      dono.set(v.id, f.nome);
      m.set(v.id, v);
    }
  }
  return m;
}

export function montarRegistro(visoes: Map<string, VisoesWidget>): DefinicaoWidget[] {
  return catalogoWidgets.map(([id, categoria, icone, nome]) => {
    const v = visoes.get(id);
    const base = { id, nome, icone, categoria } as const;
    const Provisorio = (_: PropsCompacto) =>
      createElement(Ladrilho, { icone: createElement(Icone, { nome: icone }), rotulo: nomeDoWidget(base) });
    return {
      opcoesPadrao: {},
      diagnosticoMenu: diagnosticoDeMenu.has(id),
      ...v,
      ...base,
      Compacto: v?.Compacto ?? Provisorio,
      construido: v?.Compacto !== undefined,
    };
  });
}

export const registroWidgets: readonly DefinicaoWidget[] = montarRegistro(visoesDasFamilias(familias));

export function acharWidget(id: string): DefinicaoWidget | undefined {
  return registroWidgets.find((w) => w.id === id);
}

/** Imports every panel's code (a panel window while it waits for its subject). */
export function carregarPaineis(): Promise<void> {
  return carregarVistas(registroWidgets.map((w) => w.Painel));
}

/** Imports every options editor's code (the settings window, the options panel). */
export function carregarEditores(): Promise<void> {
  return carregarVistas(registroWidgets.map((w) => w.Opcoes));
}

/** Imports the code of one kind's panel and options editor. */
export function carregarVistasDe(id: string): Promise<void> {
  const w = acharWidget(id);
  return carregarVistas(w ? [w.Painel, w.Opcoes] : []);
}
