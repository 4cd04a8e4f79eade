// What the data reader gives the views and what it hands to a widget's `buscar`.
import type { Configuracao } from '../config/tipos';

export interface Leitura {
  dados: any;
  erro: string | null;
  atualizadoEm: number | null;
  antigo: boolean;
  carregando: boolean;
  tentarDeNovo: () => void;
}

export interface OpcoesRede {
  validadeSeg: number;
  segredo?: string | null;
  validar?: boolean;
  revalidarDesde?: number | null;
}

export interface RespostaWidget {
  dados: string;
  obtidoEm: number;
  antigo: boolean;
  erro: string | null;
}

export type NivelLog = 'info' | 'aviso' | 'erro';

export interface ContextoBusca {
  config: Configuracao;
  opcoes: Record<string, unknown>;
  json<T = any>(url: string, opcoes: OpcoesRede): Promise<T>;
  post<T = any>(url: string, corpo: unknown, opcoes: OpcoesRede): Promise<T>;
  texto(url: string, opcoes: OpcoesRede): Promise<string>;
  textoDoSegredo(nome: string, opcoes: OpcoesRede): Promise<RespostaWidget>;
  log(nivel: NivelLog, mensagem: string): void;
}
