// The Start button's own menu: quick ways into Windows, power actions behind a confirmation, quit.
import type { Ref } from 'preact';
import { useEffect, useRef, useState } from 'preact/hooks';
import type { Registro } from '../ponte/declaracoes';
import { Icone, type NomeIcone } from '../icones/Icone';
import {
  acaoDisponivel,
  consultarAcoes,
  motivoDaRecusa,
  notaIndisponivel,
  notaSemServico,
  textoIndisponivel,
  useAcoesConhecidas,
} from '../ladrilho/disponiveis';
import { agirEFechar, teclasDoMenu } from '../ladrilho/menu';
import { invoke, type RespostaDe } from '../ponte';
import { t, type ChaveBarra } from './traduzir';
import { mensagemDe, registrarFalha } from '../log';

interface ItemSistema {
  qual: string;
  icone: NomeIcone;
  texto: ChaveBarra;
}

export const gruposSistema: ItemSistema[][] = [
  [
    { qual: 'apps', icone: 'novaJanela', texto: 'sistema.apps' },
    { qual: 'busca', icone: 'busca', texto: 'sistema.pesquisar' },
    { qual: 'executar', icone: 'teclado', texto: 'sistema.executar' },
    { qual: 'explorer', icone: 'disco', texto: 'sistema.explorer' },
  ],
  [
    { qual: 'configuracoes', icone: 'configuracoes', texto: 'sistema.configuracoes' },
    { qual: 'sistema', icone: 'cpu', texto: 'sistema.sistema' },
    { qual: 'dispositivos', icone: 'bluetooth', texto: 'sistema.dispositivos' },
    { qual: 'rede', icone: 'wifi', texto: 'sistema.rede' },
    { qual: 'discos', icone: 'disco', texto: 'sistema.discos' },
    { qual: 'eventos', icone: 'aviso', texto: 'sistema.eventos' },
    { qual: 'gerenciamento', icone: 'processos', texto: 'sistema.gerenciamento' },
    { qual: 'gerenciador', icone: 'medidor', texto: 'barra.gerenciador' },
    { qual: 'terminal', icone: 'teclado', texto: 'sistema.terminal' },
  ],
  [{ qual: 'area-de-trabalho', icone: 'areaDeTrabalho', texto: 'sistema.area' }],
];

interface ItemEnergia extends ItemSistema {
  pergunta: ChaveBarra;
}

export const itensEnergia: ItemEnergia[] = [
  { qual: 'sair-conta', icone: 'sair', texto: 'sistema.sairConta', pergunta: 'sistema.confirmarSair' },
  { qual: 'suspender', icone: 'lua', texto: 'sistema.suspender', pergunta: 'sistema.confirmarSuspender' },
  { qual: 'desligar', icone: 'tomada', texto: 'sistema.desligar', pergunta: 'sistema.confirmarDesligar' },
  { qual: 'reiniciar', icone: 'recomecar', texto: 'sistema.reiniciar', pergunta: 'sistema.confirmarReiniciar' },
];

/** An action the system refused: which one, and the system's reason (in the log's language). */
interface Recusa {
  qual: string;
  motivo: string;
  /** What the item says instead of "didn't work", where the answer says more. */
  nota?: string;
}

/**
 * Runs a quick action: the panel closes once it worked; a refusal keeps the menu open to say so on its item.
 * One clicked before the system said what it serves waits for that answer: one with nothing behind it then
 * shows as such on its item instead of closing the menu having done nothing.
 */
const acaoWindows = (qual: string, recusar: (r: Recusa | null) => void) => async () => {
  recusar(null);
  if ((await consultarAcoes())?.[qual] === false) return;
  return invoke('acao_windows', { qual }).then(
    () => agirEFechar(),
    async (e: unknown) => {
      // Nothing serves it any more: said on its item, already logged once by the back end.
      const motivo = await motivoDaRecusa(qual, e);
      if (motivo === e) registrarFalha('barra', `acao_windows ${qual}`)(e);
      recusar({ qual, motivo: mensagemDe(motivo) });
    },
  );
};

function Item(p: {
  icone: NomeIcone;
  texto: string;
  agir: () => unknown;
  perigo?: boolean;
  qual?: string;
  /** The action it stands for where the bar serves it itself (no availability of the system's to check). */
  propria?: string;
  nota?: () => string;
  recusa?: Recusa | null;
  /** What it says while the answer it waits for is on its way. */
  aguardando?: string;
}) {
  // Nothing on this system serves it: the item stays, disabled, and says so.
  const nota = p.qual && !acaoDisponivel(p.qual) ? (p.nota ?? notaIndisponivel)() : null;
  // The system refused it just now: the item says so and stays enabled, to try again.
  const recusada = nota === null && p.recusa ? p.recusa : null;
  const aguardando = nota === null && !recusada && p.aguardando ? p.aguardando : null;
  return (
    <li role="none">
      <button
        type="button"
        role="menuitem"
        tabIndex={-1}
        class={p.perigo ? 'perigo' : undefined}
        data-acao-windows={p.qual ?? p.propria}
        disabled={nota !== null}
        aria-busy={aguardando ? true : undefined}
        title={nota ? `${p.texto}: ${textoIndisponivel()}` : recusada ? `${p.texto}: ${recusada.motivo}` : undefined}
        onClick={() => void p.agir()}
      >
        <Icone nome={p.icone} tamanho={16} />
        <span class="menu-app-nome">{p.texto}</span>
        {nota && <span class="menu-app-nota">{nota}</span>}
        {aguardando && (
          <span class="menu-app-nota" role="status">
            {aguardando}
          </span>
        )}
        {recusada && (
          <span class="menu-app-nota menu-app-recusada" role="alert">
            {recusada.nota ?? t('sistema.recusada')}
          </span>
        )}
      </button>
    </li>
  );
}

const Separador = () => <li role="separator" class="separador" />;

type AppDoMenu = Registro<'AppDoMenu'>;

/** What an application's item says when it did not start, by the back end's word of why. */
function recusaDoAplicativo(qual: string, motivo: NonNullable<RespostaDe<'abrir_aplicativo'>>): Recusa {
  switch (motivo) {
    case 'app-desconhecido': {
      const sumiu = t('sistema.appSumiu');
      return { qual, motivo: sumiu, nota: sumiu };
    }
    case 'falhou':
      return { qual, motivo: t('sistema.recusada') };
    default: {
      // A word the contract lacks (a newer back end) still says that it did not start.
      const outro: never = motivo;
      void outro;
      return { qual, motivo: t('sistema.recusada') };
    }
  }
}

/**
 * The installed applications, where the session has no launcher to list them: each starts through the
 * back end's launcher; one it could not start says so on its item, and the menu stays open.
 */
function ListaDeApps({ voltar }: { voltar: () => void }) {
  const [lista, setLista] = useState<AppDoMenu[] | null>(null);
  // The back end's text when the list could not be read; the menu offers to ask again.
  const [falha, setFalha] = useState<string | null>(null);
  const [tentativa, setTentativa] = useState(0);
  const [recusa, setRecusa] = useState<Recusa | null>(null);
  const menu = useRef<HTMLDivElement>(null);
  teclasDoMenu(menu, lista === null ? `aplicativos ${falha === null ? '' : 'falha'}` : `aplicativos ${lista.length}`);
  useEffect(() => {
    let vivo = true;
    invoke('aplicativos_instalados').then(
      (r) => vivo && setLista(Array.isArray(r) ? r : []),
      (e: unknown) => {
        registrarFalha('barra', 'aplicativos_instalados')(e);
        if (vivo) setFalha(mensagemDe(e));
      },
    );
    return () => {
      vivo = false;
    };
  }, [tentativa]);
  const tentarDeNovo = () => {
    setFalha(null);
    setLista(null);
    setTentativa((n) => n + 1);
  };
  const abrir = (id: string) => () => {
    setRecusa(null);
    return invoke('abrir_aplicativo', { id }).then(
      (motivo) => {
        if (motivo === null) return agirEFechar();
        setRecusa(recusaDoAplicativo(id, motivo));
      },
      (e: unknown) => {
        registrarFalha('barra', `abrir_aplicativo ${id}`)(e);
        setRecusa({ qual: id, motivo: mensagemDe(e) });
      },
    );
  };
  return (
    <div class="menu-app menu-sistema menu-aplicativos" ref={menu}>
      <ul role="menu" aria-label={t('sistema.apps')}>
        <Item icone="esquerda" texto={t('sistema.voltar')} agir={voltar} />
        <Separador />
        {lista?.map((a) => (
          <Item
            key={a.id}
            icone="novaJanela"
            texto={a.nome}
            agir={abrir(a.id)}
            recusa={recusa?.qual === a.id ? recusa : null}
          />
        ))}
        {falha !== null && <Item icone="recomecar" texto={t('sistema.tentarDeNovo')} agir={tentarDeNovo} />}
      </ul>
      {falha !== null ? (
        <p class="menu-app-aviso" role="alert">
          {t('sistema.appsFalharam', { motivo: falha })}
        </p>
      ) : (
        (lista === null || lista.length === 0) && (
          <p class="menu-app-aviso" role="status">
            {t(lista === null ? 'sistema.procurandoApps' : 'sistema.semApps')}
          </p>
        )
      )}
    </div>
  );
}

/** A power item asks before it acts. */
function Confirmacao(p: {
  refMenu: Ref<HTMLDivElement>;
  pendente: ItemEnergia;
  recusa: Recusa | null;
  setRecusa: (r: Recusa | null) => void;
  voltar: () => void;
}) {
  const pergunta = t(p.pendente.pergunta);
  return (
    <div class="menu-app menu-sistema" ref={p.refMenu}>
      <p class="menu-app-pergunta">{pergunta}</p>
      <ul role="menu" aria-label={pergunta}>
        <Item
          icone={p.pendente.icone}
          texto={t('sistema.confirmar')}
          perigo
          agir={acaoWindows(p.pendente.qual, p.setRecusa)}
          recusa={p.recusa}
        />
        <Item icone="esquerda" texto={t('sistema.voltar')} agir={p.voltar} />
      </ul>
    </div>
  );
}

function MenuEnergia(p: {
  refMenu: Ref<HTMLDivElement>;
  recusa: Recusa | null;
  setRecusa: (r: Recusa | null) => void;
  voltar: () => void;
  perguntar: (i: ItemEnergia) => void;
}) {
  return (
    <div class="menu-app menu-sistema" ref={p.refMenu}>
      <ul role="menu" aria-label={t('sistema.energia')}>
        <Item icone="esquerda" texto={t('sistema.voltar')} agir={p.voltar} />
        <Item
          icone="configuracoes"
          texto={t('sistema.configuracoes')}
          agir={acaoWindows('energia', p.setRecusa)}
          qual="energia"
          recusa={p.recusa}
        />
        {itensEnergia.map((i) => (
          <Item
            key={i.qual}
            qual={i.qual}
            nota={notaSemServico}
            icone={i.icone}
            texto={t(i.texto)}
            perigo
            agir={() => p.perguntar(i)}
          />
        ))}
      </ul>
    </div>
  );
}

// Each view gets its own elements: a key pressed before the focus moves never lands on a reused button.
export function MenuSistema() {
  const [energia, setEnergia] = useState(false);
  const [apps, setApps] = useState(false);
  const [pendente, setPendente] = useState<ItemEnergia | null>(null);
  const [recusa, setRecusa] = useState<Recusa | null>(null);
  // Apps clicked before the system said whether it has a launcher: the item says the list is on its way.
  const [procurandoApps, setProcurandoApps] = useState(false);
  const recusaDe = (qual: string) => (recusa?.qual === qual ? recusa : null);
  const menu = useRef<HTMLDivElement>(null);
  const respostas = useAcoesConhecidas();
  const vista = pendente ? pendente.qual : energia ? 'energia' : apps ? 'aplicativos' : 'principal';
  // Again when the answer disables items, so that the focus lands on one that acts.
  teclasDoMenu(menu, `${vista} ${respostas}`);

  if (pendente) {
    return (
      <Confirmacao
        key={vista}
        refMenu={menu}
        pendente={pendente}
        recusa={recusaDe(pendente.qual)}
        setRecusa={setRecusa}
        voltar={() => setPendente(null)}
      />
    );
  }
  if (apps) return <ListaDeApps key={vista} voltar={() => setApps(false)} />;
  const abrirApps = () => {
    setProcurandoApps(true);
    return consultarAcoes().then((d) => {
      setProcurandoApps(false);
      return d?.apps === false ? setApps(true) : acaoWindows('apps', setRecusa)();
    });
  };
  if (energia) {
    return (
      <MenuEnergia
        key={vista}
        refMenu={menu}
        recusa={recusaDe('energia')}
        setRecusa={setRecusa}
        voltar={() => setEnergia(false)}
        perguntar={setPendente}
      />
    );
  }
  return (
    <div class="menu-app menu-sistema" role="menu" aria-label={t('a11y.atalhosWindows')} ref={menu} key={vista}>
      {gruposSistema.map((g, n) => (
        <ul role="group" key={n}>
          {g.map((i) => {
            // Without the desktop's launcher, the bar lists the installed applications itself.
            const propria = i.qual === 'apps' && !acaoDisponivel('apps');
            return (
              <Item
                key={i.qual}
                qual={propria ? undefined : i.qual}
                propria={propria ? i.qual : undefined}
                icone={i.icone}
                texto={t(i.texto)}
                agir={i.qual === 'apps' ? abrirApps : acaoWindows(i.qual, setRecusa)}
                recusa={recusaDe(i.qual)}
                aguardando={i.qual === 'apps' && procurandoApps ? t('sistema.procurandoApps') : undefined}
              />
            );
          })}
          <Separador />
        </ul>
      ))}
      <ul role="group">
        <Item icone="tomada" texto={t('sistema.energia')} agir={() => setEnergia(true)} />
        <Separador />
        <Item
          icone="sair"
          texto={t('barra.sair')}
          perigo
          agir={() => invoke('sair').catch(registrarFalha('barra', 'sair'))}
        />
      </ul>
    </div>
  );
}
