// Connecting widgets to online services: the secret commands, the help table, the shared views
// and the key and sign-in connectors.
import './contrato';

export { apiSegredos, type NomeSegredo } from './segredos';
export { ajudaContas, ajudaDaConta, tipoDaConta, type AjudaDaConta, type TipoConta } from '../leitura/ajuda-contas';
export { asciiVisivel, chaveColada, lojaValida, numeroCompacto, siteValido } from './logica';
export {
  AjudaConta,
  FalhaConexao,
  FormularioConexao,
  LadrilhoConectar,
  LadrilhoContaEmAviso,
  PassosConexao,
  RodapeConectado,
  abrirPagina,
  type ErroDoFormulario,
  type Identidade,
  type Passo,
} from './vistas';
export {
  FormularioChave,
  avisarChaveMudou,
  baseServicoComChave,
  chaveGuardada,
  useChaveDoServico,
  type ServicoComChave,
} from './chave';
export { contaOauthConectada, desconectarOauth, useContaOauth, type ContaOauth } from './oauth';
export { useLeituraComChave, widgetComChave, type LadoDoWidget } from './widget';
export { ConectorPerfil, FalhaOauth, FormularioOauth, SecaoContaOauth, abrirPaginaEFechar } from './vistas-oauth';
