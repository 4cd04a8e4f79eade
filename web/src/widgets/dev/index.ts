// A developer's online services on the bar: GitHub, Linear, Resend, Supabase, DeepSeek and LeetCode.
import './estilos.css';
import { sobDemanda, acoesDePerfil, type FamiliaWidgets } from '../base';
import { lerLeetcode, usuarioLeetcodeValido } from './logica';
import { deepseekSaldo, linearTarefas, resendEnvios, supabaseProjetos } from './vistas';
import { githubAvisos, githubContribuicoes, githubRevisoes } from './vistas-github';
import { CompactoLeetcode } from './vistas-leetcode';

const dev: FamiliaWidgets = {
  nome: 'dev',
  escopo: ['dev', 'dev-painel', 'dev-opcoes'],
  widgets: [
    githubAvisos,
    githubRevisoes,
    githubContribuicoes,
    linearTarefas,
    resendEnvios,
    supabaseProjetos,
    deepseekSaldo,
    {
      id: 'leetcode',
      opcoesPadrao: { usuario: '' },
      intervaloSeg: 3600,
      buscar: lerLeetcode,
      Compacto: CompactoLeetcode,
      Painel: sobDemanda(() => import('./painel-leetcode').then((m) => m.PainelLeetcode)),
      Opcoes: sobDemanda(() => import('./editor-leetcode').then((m) => m.OpcoesLeetcode)),
      useAcoesMenu: acoesDePerfil(usuarioLeetcodeValido),
      semCabecalho: true,
      tamanhoPainel: { largura: 380, altura: 240 },
    },
  ],
};

export default dev;
