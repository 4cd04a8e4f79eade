// Everything a widget family may use, in one place: a family imports from here and from its own
// folder, nothing else (the lint checks it). What a view shows from the back end comes through
// the data reading (a `buscar` in the record, given to the views as `leitura`) or a polled
// command (`useConsulta`); options are written with useOpcoes / gravarOpcoes; `invoke` is for
// actions only (README.md).
export { Icone, type NomeIcone } from '../icones/Icone';
export {
  criarTradutor,
  formatarAteUmaCasa,
  formatarDuracao,
  formatarGigabytes,
  formatarPorcento,
  formatarTaxa,
  formatoAtual,
  fusoDaPagina,
  idiomaAtual,
  preferenciasDeHora,
  traduzir,
} from '../idioma';
export {
  capitalizar,
  cidadeDoFuso,
  diaEMes,
  diferencaMinutos,
  doisDigitos,
  formatadorDeData,
  formatarData,
  formatarHora,
  fusoDoSistema,
  localeUsaDozeHoras,
  usaDozeHoras,
  mesCurto,
  nomeDaCidade,
  partesDaHora,
  pulsoDoContador,
  pulsoDoRelogio,
  semanaCurta,
  semanaLonga,
  tabelaFusos,
  type LinhaFuso,
  type PartesDaHora,
} from '../tempo';
export {
  gravarOpcoes,
  lerOpcoes,
  nomeDoWidget,
  opcoesDoWidget,
  tipoOpcoes,
  type TipoOpcoes,
} from '../registro/funcoes';
export { sobDemanda } from '../registro/sobDemanda';
export type {
  DefinicaoWidget,
  FamiliaWidgets,
  IdWidget,
  ItemMenu,
  Opcoes,
  PropsBarra,
  PropsCompacto,
  PropsOpcoes,
  PropsPainel,
  VisoesWidget,
} from '../registro';
export type { Configuracao } from '../config/tipos';
export type { ContextoBusca, Leitura } from '../leitura/tipos';
export { historicoDeValores, useConsulta, type Consulta } from '../leitura/consulta';
export {
  Anel,
  BotaoAcao,
  acaoWindows,
  exigirAcao,
  itemIndisponivel,
  ControleLadrilho,
  Ladrilho,
  LadrilhoCarregando,
  LadrilhoIndisponivel,
  LadrilhoSemBateria,
  MiniGrafico,
  Reservado,
  contextoLadrilho,
  itemAcaoWindows,
  itemCopiar,
  itemRecarregar,
  itensAbrirCalendario,
  itensAlternarZerar,
  itensEnergia,
} from '../ladrilho';
export {
  BotaoAcaoWindows,
  BotaoPainel,
  CabecalhoPainel,
  LinhaInterruptor,
  LinhaPainel,
  ListaOpcoesPainel,
  SecaoPainel,
  MarcaServico,
  SimboloIA,
  useOpcoes,
  useOpcoesWidget,
  type EstadoOpcoes,
} from '../painel';
export { emit, invoke, listen, ErroDoComando, tipoDoComando, type TipoDeErro } from '../ponte';
/** A record the back end writes, by name, as the generated contract declares it. */
export type { Registro } from '../ponte/declaracoes';
export { doSistema } from '../idioma/textos/sistema';
export { mensagemDe, registrarFalha, registrarLog } from '../log';
export { useLeitura, recarregarWidget } from '../leitura/leitura';
export { erroParaLog, tipoDoErro, apresentarErro, falhaDaLeitura, textoDoChaveiro } from '../leitura/erros';
export { formatarSoHora } from '../tempo';
export { nomeMostradoDaCidade } from '../cidades/busca';
// Connecting a widget to an online service: key, sign-in and profile connectors.
export {
  AjudaConta,
  ConectorPerfil,
  FalhaConexao,
  FalhaOauth,
  FormularioOauth,
  LadrilhoConectar,
  LadrilhoContaEmAviso,
  RodapeConectado,
  SecaoContaOauth,
  abrirPaginaEFechar,
  apiSegredos,
  baseServicoComChave,
  numeroCompacto,
  useContaOauth,
  useLeituraComChave,
  widgetComChave,
  type ServicoComChave,
} from '../contas';
export { acoesDeConta, acoesDePerfil } from '../ladrilho';
export { partilhar, pecaPartilhada, type ClimaAgora, type RegistroLeitura } from '../registro/partilha';
