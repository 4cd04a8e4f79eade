// What the bar does with an app piece: activate, cycle, start its pin, and the data of its menu.
import { registrarFalha } from '../log';
import { invoke, type PayloadDe, type RespostaDe } from '../ponte';
import type { Registro } from '../ponte/declaracoes';
import type { FixadoSolto, PecaApp } from './modelo';
import { t, type pt } from './textos';

export type ResultadoAtalho = Registro<'ResultadoAtalho'>;

/** Why a pin started nothing: a press's answer, or its program ending as it started. */
export type MotivoDoFixado = NonNullable<RespostaDe<'abrir_fixado'>> | PayloadDe<'fixado-encerrado'>['motivo'];

function chaveDoMotivo(motivo: MotivoDoFixado): keyof typeof pt {
  switch (motivo) {
    case 'desafixado':
      return 'apps.motivo.desafixado';
    case 'app-desconhecido':
      return 'apps.motivo.appDesconhecido';
    case 'nao-e-atalho':
      return 'apps.motivo.naoEAtalho';
    case 'nao-e-programa':
      return 'apps.motivo.naoEPrograma';
    case 'encerrou':
      return 'apps.motivo.encerrou';
    case 'falhou':
      return 'apps.motivo.falhou';
    default: {
      // A word the contract lacks (a newer back end) still says that the start failed.
      const outro: never = motivo;
      void outro;
      return 'apps.motivo.falhou';
    }
  }
}

/** What a pin that started nothing says, from the back end's word of why. */
export function textoDoMotivo(nome: string, motivo: MotivoDoFixado): string {
  return t('apps.naoAbriu', { nome, motivo: t(chaveDoMotivo(motivo)) });
}

/** Starts a pin; one that starts nothing fails with the text of why, for its button to show. */
export async function abrirFixado(nome: string, atalho: string): Promise<null> {
  const motivo = await invoke('abrir_fixado', { atalho });
  if (typeof motivo === 'string') throw new Error(textoDoMotivo(nome, motivo));
  return null;
}

export function acionarPeca(peca: PecaApp, opcoes?: { nova: boolean }): Promise<ResultadoAtalho | null> {
  if (opcoes) {
    return invoke('agir_por_atalho', {
      ids: peca.janelas.map((j) => j.id),
      fixado: peca.fixado ? peca.fixado.atalho : null,
      nova: opcoes.nova,
    });
  }
  if (peca.janelas.length === 0) {
    if (!peca.fixado) return Promise.resolve(null);
    return abrirFixado(peca.nome, peca.fixado.atalho);
  }
  let alvo = peca.janelas[0];
  if (peca.janelas.length > 1) {
    const i = peca.janelas.findIndex((j) => j.ativa);
    if (i >= 0) alvo = peca.janelas[(i + 1) % peca.janelas.length];
  }
  return invoke('ativar_janela', { id: alvo.id }).then(() => null);
}

/** Size of the thumbnail preview for n windows (logical pixels). */
export function tamanhoMiniaturas(n: number): { largura: number; altura: number } {
  const c = Math.min(4, Math.max(1, n));
  const r = Math.min(Math.ceil(Math.max(1, n) / 4), 3);
  return { largura: c * 208 + (c - 1) * 8 + 2 * 10 + 2, altura: r * 156 + (r - 1) * 8 + 2 * 10 + 2 };
}

/** With windows, the menu has "New window", "Close" and "End task" (disabled where no process is named). */
export function alturaMenuApp(comJanelas: boolean, nRecentes: number, temLocal: boolean, podeFixar: boolean): number {
  const linhas = 4 + (comJanelas ? 2 : 0) + (temLocal ? 1 : 0) + (podeFixar ? 1 : 0);
  const recentes = nRecentes > 0 ? 35 + 36 * nRecentes : 0;
  return Math.min(600, 75 + 36 * linhas + recentes);
}

export type ListaAtalhos = Registro<'ListaAtalhos'>;

export interface DadosMenuApp {
  chave: string;
  nome: string;
  icone: string | null;
  janelas: number[];
  /** The windows whose process the system names (not what the window claims): the ones "End task" ends. */
  encerraveis: number[];
  atalhoFixado?: string;
  /** The shown pin, which unpinning takes off with every loose pin it stands for. */
  pinoFixado?: Pick<FixadoSolto, 'atalho' | 'alvo' | 'app'>;
  /** The window "Fixar na barra" pins by its own launcher or command line; null when pinned or windowless. */
  janelaAFixar: number | null;
  recentes: unknown[];
  localDisponivel: boolean;
  atalhosEm: number;
  consulta: 'renovada' | 'prazo' | 'erro';
}

const emVoo = new Map<string, Promise<ListaAtalhos>>();

function pedirAtalhos(chave: string): Promise<ListaAtalhos> {
  let p = emVoo.get(chave);
  if (!p) {
    p = invoke('atalhos_do_app', { chave, renovar: true });
    emVoo.set(chave, p);
    const sair = () => emVoo.delete(chave);
    p.then(sair, sair);
  }
  return p;
}

/** Reads the app's jump list for at most 400 ms, then the cached one, and sizes the menu. */
export async function prepararMenuApp(peca: PecaApp): Promise<{ dados: DadosMenuApp; altura: number }> {
  type Corrida = { consulta: DadosMenuApp['consulta']; lista: ListaAtalhos | null };
  let timer: ReturnType<typeof setTimeout> | undefined;
  const prazo = new Promise<Corrida>((r) => {
    timer = setTimeout(() => r({ consulta: 'prazo', lista: null }), 400);
  });
  const corrida = await Promise.race<Corrida>([
    pedirAtalhos(peca.chave).then(
      (l) => ({ consulta: 'renovada' as const, lista: l ?? null }),
      () => ({ consulta: 'erro' as const, lista: null }),
    ),
    prazo,
  ]);
  const { consulta } = corrida;
  let { lista } = corrida;
  clearTimeout(timer);
  if (consulta !== 'renovada') {
    lista = await invoke('atalhos_do_app', { chave: peca.chave, somenteCache: true }).catch((e: unknown) => {
      registrarFalha('apps', 'atalhos_do_app')(e);
      return null;
    });
  }
  const localDisponivel = lista?.localDisponivel === true;
  const comJanelas = peca.janelas.length > 0;
  const encerraveis = peca.janelas.filter((j) => j.exe !== '').map((j) => j.id);
  const atalhoFixado = peca.fixado?.atalho;
  const janelaAFixar = peca.fixado ? null : (peca.janelas[0]?.id ?? null);
  const podeFixar = atalhoFixado !== undefined || janelaAFixar !== null;
  let recentes: unknown[] = [];
  if (consulta === 'renovada' && Array.isArray(lista?.itens)) {
    const k = Math.max(
      0,
      Math.min(8, Math.floor((600 - alturaMenuApp(comJanelas, 0, localDisponivel, podeFixar) - 35) / 36)),
    );
    recentes = lista.itens.slice(0, k);
  }
  const dados: DadosMenuApp = {
    chave: peca.chave,
    nome: peca.nome,
    icone: peca.icone,
    janelas: peca.janelas.map((j) => j.id),
    encerraveis,
    ...(peca.fixado
      ? {
          atalhoFixado: peca.fixado.atalho,
          pinoFixado: { atalho: peca.fixado.atalho, alvo: peca.fixado.alvo, app: peca.fixado.app },
        }
      : {}),
    janelaAFixar,
    recentes,
    localDisponivel,
    atalhosEm: Date.now(),
    consulta,
  };
  return {
    dados,
    altura: alturaMenuApp(comJanelas, recentes.length, localDisponivel, podeFixar),
  };
}
