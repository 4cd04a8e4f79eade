// The connection widgets' rules: the connection's name and icon from the back end's reply.
import type { NomeIcone, Registro } from '../base';
import type { ChaveTexto } from './textos';

export type RedeAtual = Registro<'RedeAtual'>;
export type Conexoes = Registro<'Conexoes'>;

export type Radio = 'wifi' | 'bluetooth';

/** The network's own name, or the key of the text that stands for it. */
export function nomeConexao(c: Conexoes): { nome: string } | { chave: ChaveTexto } {
  if (!c.rede) return { chave: 'conexoes.semRede' };
  if (c.rede.nome !== '') return { nome: c.rede.nome };
  return { chave: c.rede.tipo === 'cabo' ? 'conexoes.cabo' : 'conexoes.conectado' };
}

export function iconeConexao(c: Conexoes): NomeIcone {
  if (c.rede?.tipo === 'cabo') return 'globo';
  if (c.wifi === false) return 'wifiDesligado';
  return c.rede ? 'wifi' : 'globo';
}

export const semInternet = (c: Conexoes) => c.rede !== null && !c.rede.internet;

export function iconeDoRadio(qual: Radio, ligado: boolean, cheio = false): NomeIcone {
  if (!ligado) return qual === 'wifi' ? 'wifiDesligado' : 'bluetoothDesligado';
  if (qual === 'wifi') return cheio ? 'wifiCheio' : 'wifi';
  return cheio ? 'bluetoothCheio' : 'bluetooth';
}
