// The pieces of the page's foundation that the widgets in this folder build on.
export { Icone, type NomeIcone } from '../icones/Icone';
export { formatoAtual, fusoDaPagina, idiomaAtual, preferenciasDeHora, formatarDuracao } from '../idioma';
export {
  capitalizar,
  cidadeDoFuso,
  diferencaMinutos,
  doisDigitos,
  formatarData,
  formatarHora,
  mesCurto,
  nomeDaCidade,
  partesDaHora,
  pulsoDoContador,
  pulsoDoRelogio,
  semanaCurta,
  semanaLonga,
  tabelaFusos,
  type LinhaFuso,
} from '../tempo';
export { gravarOpcoesWidget, nomeDoWidget, opcoesDoWidget } from '../registro/funcoes';
export type { DefinicaoWidget, Opcoes, PropsCompacto, PropsOpcoes, PropsPainel, VisoesWidget } from '../registro/tipos';
export type { Configuracao } from '../config/tipos';
export { Anel, ControleLadrilho, Ladrilho, contextoLadrilho, itemCopiar, itensAbrirCalendario, itensAlternarZerar, type ItemMenu } from '../ladrilho';
export { LinhaPainel, ListaOpcoesPainel, SecaoPainel, useOpcoesWidget } from '../painel';
