// Tiles and panels of the key-connected developer widgets (the connector draws every other state);
// the GitHub ones are in vistas-github.tsx.
import {
  Icone,
  Ladrilho,
  abrirPaginaEFechar,
  baseServicoComChave,
  formatoAtual,
  widgetComChave,
  type ServicoComChave,
  type VisoesWidget,
} from '../base';
import {
  estadoLegivel,
  eventosComProblema,
  lerDeepseek,
  lerGithub,
  lerLinear,
  lerResend,
  lerSupabase,
  saudavel,
  type LeituraDeepseek,
  type LeituraGithub,
  type LeituraLinear,
  type LeituraResend,
  type LeituraSupabase,
} from './logica';
import { t, tPlural, type ChaveTexto } from './textos';

function servico<D>(
  id: string,
  nome: string,
  icone: ServicoComChave['icone'],
  ajuda: ChaveTexto,
  pagina: string,
  formatoChave: string,
  intervaloSeg: number,
  buscar: ServicoComChave<D>['buscar'],
): ServicoComChave<D> {
  return {
    id,
    nome,
    icone,
    get ajuda() {
      return t(ajuda);
    },
    pagina,
    formatoChave,
    opcoesPadrao: {},
    intervaloSeg,
    buscar,
  };
}

export const servicoGithub = servico<LeituraGithub>(
  'github',
  'GitHub',
  'processos',
  'dev.githubAjuda',
  'https://github.com/settings/tokens',
  'ghp_…',
  300,
  lerGithub,
);
export const servicoLinear = servico<LeituraLinear>(
  'linear',
  'Linear',
  'tarefa',
  'dev.linearAjuda',
  'https://linear.app/settings/account/security',
  'lin_api_…',
  300,
  lerLinear,
);
export const servicoResend = servico<LeituraResend>(
  'resend',
  'Resend',
  'nota',
  'dev.resendAjuda',
  'https://resend.com/api-keys',
  're_…',
  600,
  lerResend,
);
export const servicoSupabase = servico<LeituraSupabase>(
  'supabase',
  'Supabase',
  'disco',
  'dev.supabaseAjuda',
  'https://supabase.com/dashboard/account/tokens',
  'sbp_…',
  600,
  lerSupabase,
);
export const servicoDeepseek = servico<LeituraDeepseek>(
  'deepseek',
  'DeepSeek',
  'ia',
  'dev.deepseekAjuda',
  'https://platform.deepseek.com/api_keys',
  'sk-…',
  1800,
  lerDeepseek,
);

type Chave = Parameters<typeof t>[0];
// Functions, as a widget's record is made once and spread: its texts follow the language of each showing.
export const textos = (detalhe: Chave, descricao: Chave) => ({
  detalhe: () => t(detalhe),
  descricao: () => t(descricao),
});

export function Botao({
  titulo,
  subtitulo,
  antes,
  url,
}: {
  titulo: string;
  subtitulo: string;
  antes?: string;
  url: string;
}) {
  return (
    <button type="button" class="dev-item" onClick={() => void abrirPaginaEFechar(url)}>
      <Icone nome="tarefa" tamanho={14} />
      <span class="dev-item-texto">
        <span>
          {antes && <span class="dev-fraco">{antes} </span>}
          {titulo}
        </span>
        <small>{subtitulo}</small>
      </span>
    </button>
  );
}

export const linearTarefas: VisoesWidget = widgetComChave(servicoLinear, baseServicoComChave(servicoLinear), {
  id: 'linear-tarefas',
  nome: 'Linear: minhas tarefas',
  ...textos('contas.detalhe.linear', 'contas.barra.linear'),
  ladrilho: (d) => {
    const primeira = d.tarefas[0];
    return (
      <Ladrilho
        className="dev"
        icone={<Icone nome="tarefa" />}
        rotulo={tPlural('dev.linearAbertas', d.tarefas.length)}
        rotuloSoGrande
        valor={primeira ? `${primeira.id} ${primeira.titulo}` : t('dev.tudoFeito')}
      />
    );
  },
  painel: (d) => (
    <div class="dev-painel">
      {d.tarefas.map((i) => (
        <Botao key={i.id} antes={i.id} titulo={i.titulo} subtitulo={i.estado} url={i.url} />
      ))}
    </div>
  ),
  copiar: (d) => String(d.tarefas.length),
});

export const resendEnvios: VisoesWidget = widgetComChave(servicoResend, baseServicoComChave(servicoResend), {
  id: 'resend-envios',
  nome: 'Resend: e-mails de hoje',
  ...textos('contas.detalhe.resend', 'contas.barra.resend'),
  ladrilho: (d) => (
    <Ladrilho
      className="dev"
      icone={<Icone nome="nota" />}
      rotulo={d.problemas !== 0 ? t('dev.problemas', { n: d.problemas }) : t('dev.entregues', { n: d.entregues })}
      rotuloSoGrande
      valor={t('dev.enviados', { n: d.hoje })}
    />
  ),
  painel: (d) => (
    <div class="dev-painel">
      <ul class="dev-lista">
        {d.ultimos.map((e, i) => (
          <li key={i}>
            <span>{e.assunto}</span>
            <small>{e.para}</small>
            <span class={eventosComProblema.has(e.evento) ? 'dev-evento alerta' : 'dev-evento'}>{e.evento}</span>
          </li>
        ))}
      </ul>
    </div>
  ),
  copiar: (d) => String(d.hoje),
});

export const supabaseProjetos: VisoesWidget = widgetComChave(servicoSupabase, baseServicoComChave(servicoSupabase), {
  id: 'supabase-projetos',
  nome: 'Supabase: projetos',
  ...textos('contas.detalhe.supabase', 'contas.barra.supabase'),
  ladrilho: (d) => {
    const ruim = d.projetos.find((p) => !saudavel(p.estado));
    return (
      <Ladrilho
        className={ruim ? 'dev alerta' : 'dev'}
        icone={<Icone nome="disco" />}
        rotulo={t('dev.projetos', { n: d.projetos.length })}
        rotuloSoGrande
        valor={ruim ? `${ruim.nome}: ${ruim.estado.toLowerCase()}` : t('dev.todosOk')}
      />
    );
  },
  painel: (d) => (
    <div class="dev-painel">
      <ul class="dev-lista">
        {d.projetos.map((p) => (
          <li key={p.nome}>
            <span>{p.nome}</span>
            <small>{p.regiao}</small>
            <span class={saudavel(p.estado) ? 'dev-evento' : 'dev-evento alerta'}>{estadoLegivel(p.estado)}</span>
          </li>
        ))}
      </ul>
    </div>
  ),
  copiar: (d) => String(d.projetos.length),
});

const saldo = (s: LeituraDeepseek['saldos'][number] | undefined): string => {
  if (!s || !Number.isFinite(s.total)) return '—';
  try {
    return new Intl.NumberFormat(formatoAtual(), { style: 'currency', currency: s.moeda }).format(s.total);
  } catch {
    // A currency code Intl doesn't know: the number and the code as given.
    return `${new Intl.NumberFormat(formatoAtual(), { maximumFractionDigits: 2 }).format(s.total)} ${s.moeda}`;
  }
};

export const deepseekSaldo: VisoesWidget = widgetComChave(servicoDeepseek, baseServicoComChave(servicoDeepseek), {
  id: 'deepseek-saldo',
  nome: 'DeepSeek: saldo',
  ...textos('contas.detalhe.deepseek', 'contas.barra.deepseek'),
  ladrilho: (d) => (
    <Ladrilho
      className={d.disponivel ? 'dev' : 'dev alerta'}
      icone={<Icone nome="ia" />}
      rotulo="DeepSeek"
      rotuloSoGrande
      valor={saldo(d.saldos[0])}
    />
  ),
  copiar: (d) => (d.saldos[0] ? saldo(d.saldos[0]) : null),
});
