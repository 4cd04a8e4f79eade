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

export function MenuApp({ menuApp, config, salvar }: { menuApp: unknown; config: Configuracao; salvar: SalvarConfig }) {
  const menu = useRef<HTMLUListElement>(null);
  const [recusa, setRecusa] = useState<string | null>(null);
  const d = (menuApp ?? {}) as Partial<DadosMenuApp>;
  const chave = typeof d.chave === 'string' ? d.chave : '';
  const janelas = Array.isArray(d.janelas) ? d.janelas.filter((j): j is number => typeof j === 'number') : [];
  // End task only where the system names the window's process: a window's own word could name another program.
  const encerraveis = Array.isArray(d.encerraveis) ? d.encerraveis.filter((j) => janelas.includes(j)) : [];
  const recentes = recentesDe(d.recentes);
  const atalhoFixado = typeof d.atalhoFixado === 'string' ? d.atalhoFixado : undefined;
  const pinoFixado = d.pinoFixado && typeof d.pinoFixado === 'object' ? d.pinoFixado : null;
  const janelaAFixar = typeof d.janelaAFixar === 'number' ? d.janelaAFixar : null;
  const c = config;

  const itens: (Item | 'separador' | 'recentes')[] = [];
  itens.push({ id: 'galeria', icone: 'widgets', texto: t('apps.galeria'), agir: () => emit(eventoGaleriaBarra) });
  itens.push({
    id: 'configuracoes',
    icone: 'configuracoes',
    texto: t('apps.configuracoes'),
    agir: () => agirEFechar(logado('abrir_config', () => invoke('abrir_config'))),
  });
  itens.push('separador');
  if (recentes.length > 0) {
    itens.push('recentes');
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
  }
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
                setRecusa(mensagemDe(e));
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
            setRecusa(t('apps.localNaoAbriu'));
          },
        ),
    });
  }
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
  }
  if (atalhoFixado !== undefined) {
    itens.push({
      id: 'desafixar',
      icone: 'desafixar',
      texto: t('apps.desafixar'),
      agir: () =>
        agirEFechar(() =>
          salvar(desafixar(c, pinoFixado ?? { atalho: atalhoFixado, alvo: '', app: '' })).catch(falhaJaRegistrada),
        ),
    });
  } else if (janelaAFixar !== null) {
    itens.push({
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
    });
  }
  itens.push('separador');
  itens.push({
    id: 'sair',
    icone: 'sair',
    texto: t('apps.sair', { produto: nomeProduto }),
    perigo: true,
    agir: () => invoke('sair').catch(falha('sair')),
  });

  teclasDoMenu(menu, chave);

  const escolher = (i: Item) => {
    Promise.resolve().then(i.agir).catch(falha(i.id));
  };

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
        {itens.map((i, n) =>
          i === 'separador' ? (
            <li key={`s${n}`} role="separator" class="separador" />
          ) : i === 'recentes' ? (
            <li key="recentes" role="presentation" class="menu-app-secao">
              {t('apps.recentes')}
            </li>
          ) : (
            <li key={i.id} role="none">
              <button
                type="button"
                role="menuitem"
                tabIndex={-1}
                class={i.perigo ? 'perigo' : undefined}
                data-acao={i.id}
                title={i.titulo}
                onClick={() => escolher(i)}
              >
                <Icone nome={i.icone} tamanho={16} />
                <span class="menu-app-nome">{i.texto}</span>
              </button>
            </li>
          ),
        )}
      </ul>
      {recusa !== null && (
        <p role="alert" class="menu-falha">
          {recusa}
        </p>
      )}
    </div>
  );
}
