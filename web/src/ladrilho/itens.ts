// Tile-menu items and their ready-made builders.
import type { Configuracao } from '../config/tipos';
import type { NomeIcone } from '../icones/tabela';
import type { ItemMenu } from '../registro/tipos';
import { traduzir, type ChaveTexto } from '../idioma';
import { recarregarWidget, useLeitura } from '../leitura/leitura';
import { invoke } from '../ponte';
import { itemIndisponivel } from './disponiveis';
import { opcoesDoWidget } from '../registro/funcoes';
import type { DefinicaoWidget } from '../registro/tipos';

export type { ItemMenu } from '../registro/tipos';

type AcoesMenu = (config: Configuracao, widget: DefinicaoWidget) => ItemMenu[];

export function itemRecarregar(w: DefinicaoWidget, config: Configuracao): ItemMenu {
  return {
    id: 'atualizar',
    icone: 'recomecar',
    texto: traduzir('menu.widget.recarregar'),
    agir: () => recarregarWidget(w, config),
  };
}

export function itemCopiar(texto: string | null | undefined, chave: ChaveTexto = 'menu.widget.copiarValor'): ItemMenu {
  return { id: 'copiar', icone: 'nota', texto: traduzir(chave), copiar: texto ?? null, desabilitado: !texto };
}

export function itensAtualizarAgendas(acao: () => unknown): ItemMenu[] {
  return [{ id: 'atualizar', icone: 'recomecar', texto: traduzir('menu.widget.atualizarAgendas'), agir: acao }];
}

export interface Contagem {
  correndo: boolean;
  comecar: () => unknown;
  parar: () => unknown;
  zerar: () => unknown;
}

export function itensAlternarZerar(c: Contagem, chave: ChaveTexto = 'foco.zerar'): ItemMenu[] {
  const alternar: ItemMenu = c.correndo
    ? { id: 'alternar', icone: 'pausar', texto: traduzir('foco.parar'), agir: c.parar }
    : { id: 'alternar', icone: 'tocar', texto: traduzir('foco.comecar'), agir: c.comecar };
  return [alternar, { id: 'zerar', icone: 'recomecar', texto: traduzir(chave), agir: c.zerar }];
}

export function acoesCopiarERecarregar(formato: (dados: unknown) => string | null | undefined): AcoesMenu {
  return (config, w) => {
    const leitura = useLeitura(w, config);
    return [itemCopiar(leitura.dados == null ? null : formato(leitura.dados)), itemRecarregar(w, config)];
  };
}

const itemConectar = (id: string): ItemMenu => ({
  id: 'conectar',
  icone: 'cadeado',
  texto: traduzir('menu.widget.conectar'),
  painel: id,
});

export function acoesDeConta(
  conectado: boolean | null,
  widget: string,
  leitor: DefinicaoWidget,
  config: Configuracao,
  pagina?: string | null,
): ItemMenu[] {
  if (conectado === null) return [];
  if (!conectado) return [itemConectar(widget)];
  const itens = [itemRecarregar(leitor, config)];
  if (pagina) {
    itens.push({
      id: 'abrir-servico',
      icone: 'linkExterno',
      texto: traduzir('menu.widget.abrirNavegador'),
      agir: () => invoke('abrir_pagina', { url: pagina }),
    });
  }
  return itens;
}

export function itensAbrirCalendario(assunto = 'relogio'): ItemMenu[] {
  return [
    { id: 'abrir-calendario', icone: 'calendario', texto: traduzir('menu.widget.abrirCalendario'), painel: assunto },
  ];
}

export function itemAcaoWindows(id: string, icone: NomeIcone, chave: ChaveTexto, qual: string): ItemMenu {
  return { id, icone, texto: traduzir(chave), agir: () => invoke('acao_windows', { qual }), ...itemIndisponivel(qual) };
}

export function itensEnergia(): ItemMenu[] {
  return [itemAcaoWindows('abrir-energia', 'carregando', 'bateria.abrirEnergia', 'energia')];
}

export function acoesDePerfil(teste: (usuario: unknown) => boolean): AcoesMenu {
  return (config, w) => (teste(opcoesDoWidget(w, config).usuario) ? [itemRecarregar(w, config)] : [itemConectar(w.id)]);
}
