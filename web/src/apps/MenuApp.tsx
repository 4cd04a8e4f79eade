// The app piece's menu: recent documents, window actions, pin or unpin, and the bar's own items.
import { useRef, useState } from 'preact/hooks';
import type { Configuracao } from '../config/tipos';
import type { SalvarConfig } from '../config/useConfig';
import { falhaJaRegistrada } from '../config/loja';
import { Icone } from '../icones/Icone';
import type { NomeIcone } from '../icones/Icone';
import { agirEFechar, teclasDoMenu } from '../ladrilho/menu';
import { eventoGaleriaBarra } from '../ladrilho/paineis';
import { mensagemDe, registrarFalha } from '../log';
import { emit, invoke } from '../ponte';
import { abrirFixado, type DadosMenuApp } from './acoes';
import { repetePino, type ConfigApps, type FixadoSolto } from './modelo';
import { t } from './textos';
import { nomeProduto } from '../idioma';
import './paineis-app.css';

interface Recente {
  indice: number;
  nome: string;
  tipo: string;
}

interface Item {
  id: string;
  icone: NomeIcone;
  texto: string;
  titulo?: string;
  perigo?: boolean;
  /** Why nothing on this system serves it: the item shows disabled with this note. */
  nota?: string;
  agir: () => unknown;
}

const baixa = (s: string | null | undefined) => (s ?? '').toLowerCase();

/** The configuration after unpinning: every loose pin the shown pin stands for goes, its shortcut is hidden once. */
export function desafixar(c: ConfigApps, pino: Pick<FixadoSolto, 'atalho' | 'alvo' | 'app'>): ConfigApps {
  const ocultos = c.fixadosOcultos ?? [];
  const atalho = pino.atalho;
  return {
    ...c,
    fixadosSoltos: (c.fixadosSoltos ?? []).filter((f) => !repetePino([pino], f)),
    fixadosOcultos: ocultos.some((o) => baixa(o) === baixa(atalho)) ? ocultos : [...ocultos, atalho],
  };
}

/** The configuration after pinning a loose pin. */
export function fixar(c: ConfigApps, pino: FixadoSolto): ConfigApps {
  const soltos = c.fixadosSoltos ?? [];
  return {
    ...c,
    fixadosSoltos: repetePino(soltos, pino) ? soltos : [...soltos, pino],
    fixadosOcultos: (c.fixadosOcultos ?? []).filter((o) => baixa(o) !== baixa(pino.atalho)),
  };
}

function recentesDe(x: unknown): Recente[] {
  if (!Array.isArray(x)) return [];
  return x.filter(
    (r): r is Recente =>
      !!r &&
      typeof r === 'object' &&
      typeof (r as Recente).indice === 'number' &&
      typeof (r as Recente).nome === 'string',
  );
}

const falha = (comando: string) => registrarFalha('menu-app', comando);
/** A command whose failure is logged; the menu closes all the same. */
const logado = (comando: string, f: () => Promise<unknown>) => () => f().catch(falha(comando));

/** What the back end sent for the menu, each field checked. */
interface DadosLidos {
  d: Partial<DadosMenuApp>;
  chave: string;
  janelas: number[];
  encerraveis: number[];
  recentes: Recente[];
  atalhoFixado: string | undefined;
  pinoFixado: NonNullable<DadosMenuApp['pinoFixado']> | null;
  janelaAFixar: number | null;
}

function lerDados(menuApp: unknown): DadosLidos {
  const d = (menuApp ?? {}) as Partial<DadosMenuApp>;
  const janelas = Array.isArray(d.janelas) ? d.janelas.filter((j): j is number => typeof j === 'number') : [];
  return {
    d,
    chave: typeof d.chave === 'string' ? d.chave : '',
    janelas,
    // End task only where the system names the window's process: a window's own word could name another program.
    encerraveis: Array.isArray(d.encerraveis) ? d.encerraveis.filter((j) => janelas.includes(j)) : [],
    recentes: recentesDe(d.recentes),
    atalhoFixado: typeof d.atalhoFixado === 'string' ? d.atalhoFixado : undefined,
    pinoFixado: d.pinoFixado && typeof d.pinoFixado === 'object' ? d.pinoFixado : null,
    janelaAFixar: typeof d.janelaAFixar === 'number' ? d.janelaAFixar : null,
  };
}

type Entrada = Item | 'separador' | 'recentes';

function itensRecentes({ recentes, chave }: DadosLidos): Entrada[] {
  if (recentes.length === 0) return [];
  const itens: Entrada[] = ['recentes'];
  for (const r of recentes) {
    itens.push({
      id: `recente-${r.indice}`,
      icone: r.tipo === 'pasta' ? 'pasta' : 'documento',
      texto: r.nome,
      titulo: r.nome,
      agir: () =>
        agirEFechar(logado('abrir_atalho_do_app', () => invoke('abrir_atalho_do_app', { chave, indice: r.indice }))),
    });
  }
  itens.push('separador');
  return itens;
}

/** New window or open, and the app's location: what starts something of the app. */
function itensDeAbrir({ d, chave, janelas, atalhoFixado }: DadosLidos, recusar: (texto: string) => void): Item[] {
  const itens: Item[] = [];
  if (janelas.length > 0) {
    itens.push({
      id: 'nova',
      icone: 'novaJanela',
      texto: t('apps.novaJanela'),
      agir: () => invoke('nova_janela', { id: janelas[0] }).catch(falha('nova_janela')),
    });
  } else {
    itens.push({
      id: 'abrir',
      icone: 'novaJanela',
      texto: t('apps.abrir'),
      // A pin that starts nothing keeps the menu open with why.
      agir: () =>
        atalhoFixado !== undefined
          ? abrirFixado(d.nome ?? '', atalhoFixado).then(
              () => agirEFechar(),
              (e: unknown) => {
                falha('abrir_fixado')(e);
                recusar(mensagemDe(e));
              },
            )
          : undefined,
    });
  }
  if (d.localDisponivel === true) {
    itens.push({
      id: 'local',
      icone: 'pasta',
      texto: t('apps.abrirLocal'),
      // A location nothing on this system opens keeps the menu open with why.
      agir: () =>
        invoke('abrir_local_do_app', { chave }).then(
          () => agirEFechar(),
          (e: unknown) => {
            falha('abrir_local_do_app')(e);
            recusar(t('apps.localNaoAbriu'));
          },
        ),
    });
  }
  return itens;
}

/** Close the windows and end their task. */
function itensDeFechar({ janelas, encerraveis }: DadosLidos): Item[] {
  const itens: Item[] = [];
  if (janelas.length > 0) {
    itens.push({
      id: 'fechar',
      icone: 'fechar',
      texto: janelas.length === 1 ? t('apps.fecharJanela') : t('apps.fecharVarias', { n: janelas.length }),
      agir: () => agirEFechar(...janelas.map((id) => logado('fechar_janela', () => invoke('fechar_janela', { id })))),
    });
  }
  if (encerraveis.length > 0) {
    itens.push({
      id: 'encerrar',
      icone: 'processos',
      texto: t('apps.encerrar'),
      perigo: true,
      agir: () =>
        agirEFechar(...encerraveis.map((id) => logado('encerrar_tarefa', () => invoke('encerrar_tarefa', { id })))),
    });
  } else if (janelas.length > 0) {
    // No process named for any of its windows (a compositor or X server that doesn't say): shown, disabled, saying why.
    itens.push({
      id: 'encerrar',
      icone: 'processos',
      texto: t('apps.encerrar'),
      titulo: t('apps.encerrarSemProcessoDica'),
      nota: t('apps.encerrarSemProcesso'),
      agir: () => undefined,
    });
  }
  return itens;
}

/** Pin or unpin: none where the app is neither pinned nor has a window to pin. */
function itensDoPino(
  { d, atalhoFixado, pinoFixado, janelaAFixar }: DadosLidos,
  c: Configuracao,
  salvar: SalvarConfig,
): Item[] {
  if (atalhoFixado !== undefined) {
    return [
      {
        id: 'desafixar',
        icone: 'desafixar',
        texto: t('apps.desafixar'),
        agir: () =>
          agirEFechar(() =>
            salvar(desafixar(c, pinoFixado ?? { atalho: atalhoFixado, alvo: '', app: '' })).catch(falhaJaRegistrada),
          ),
      },
    ];
  }
  if (janelaAFixar === null) return [];
  return [
    {
      id: 'fixar',
      icone: 'fixar',
      texto: t('apps.fixar'),
      agir: () =>
        agirEFechar(
          logado('fixar_janela', () =>
            invoke('fixar_janela', { id: janelaAFixar, nome: d.nome ?? '' }).then((pino) =>
              salvar(fixar(c, pino)).catch(falhaJaRegistrada),
            ),
          ),
        ),
    },
  ];
}

function itensDoMenu(
  l: DadosLidos,
  c: Configuracao,
  salvar: SalvarConfig,
  recusar: (texto: string) => void,
): Entrada[] {
  return [
    { id: 'galeria', icone: 'widgets', texto: t('apps.galeria'), agir: () => emit(eventoGaleriaBarra) },
    {
      id: 'configuracoes',
      icone: 'configuracoes',
      texto: t('apps.configuracoes'),
      agir: () => agirEFechar(logado('abrir_config', () => invoke('abrir_config'))),
    },
    'separador',
    ...itensRecentes(l),
    ...itensDeAbrir(l, recusar),
    ...itensDeFechar(l),
    ...itensDoPino(l, c, salvar),
    'separador',
    {
      id: 'sair',
      icone: 'sair',
      texto: t('apps.sair', { produto: nomeProduto }),
      perigo: true,
      agir: () => invoke('sair').catch(falha('sair')),
    },
  ];
}

function LinhaDoMenu({ entrada }: { entrada: Entrada }) {
  if (entrada === 'separador') return <li role="separator" class="separador" />;
  if (entrada === 'recentes') {
    return (
      <li role="presentation" class="menu-app-secao">
        {t('apps.recentes')}
      </li>
    );
  }
  const i = entrada;
  return (
    <li role="none">
      <button
        type="button"
        role="menuitem"
        tabIndex={-1}
        class={i.perigo ? 'perigo' : undefined}
        data-acao={i.id}
        title={i.titulo}
        disabled={i.nota !== undefined}
        onClick={() => {
          Promise.resolve().then(i.agir).catch(falha(i.id));
        }}
      >
        <Icone nome={i.icone} tamanho={16} />
        <span class="menu-app-nome">{i.texto}</span>
        {i.nota !== undefined && <span class="menu-app-nota">{i.nota}</span>}
      </button>
    </li>
  );
}

export function MenuApp({ menuApp, config, salvar }: { menuApp: unknown; config: Configuracao; salvar: SalvarConfig }) {
  const menu = useRef<HTMLUListElement>(null);
  const [recusa, setRecusa] = useState<string | null>(null);
  const lidos = lerDados(menuApp);
  const { d } = lidos;
  const itens = itensDoMenu(lidos, config, salvar, setRecusa);

  teclasDoMenu(menu, lidos.chave);

  return (
    <div class="menu-app">
      <div class="menu-app-titulo">
        {typeof d.icone === 'string' && d.icone ? (
          <img src={d.icone} width={20} height={20} alt="" />
        ) : (
          <Icone nome="appsCheios" tamanho={20} />
        )}
        <span class="menu-app-nome">{d.nome ?? ''}</span>
      </div>
      <ul role="menu" aria-label={d.nome ?? ''} ref={menu}>
        {itens.map((i, n) => (
          <LinhaDoMenu key={i === 'separador' ? `s${n}` : i === 'recentes' ? 'recentes' : i.id} entrada={i} />
        ))}
      </ul>
      {recusa !== null && (
        <p role="alert" class="menu-falha">
          {recusa}
        </p>
      )}
    </div>
  );
}
