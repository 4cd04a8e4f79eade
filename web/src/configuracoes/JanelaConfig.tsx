// The settings window: the welcome until it is finished, then five tabs that save at every change.
import { useEffect, useRef, useState } from 'preact/hooks';
import { EscolherCidade } from '../cidades/EscolherCidade';
import { lojaDaJanela, motivoDeGravacao } from '../config/loja';
import type { Configuracao } from '../config/tipos';
import { modosEsconder, useConfig, type SalvarConfig } from '../config/useConfig';
import { nomeProduto, traduzir, type ChaveTexto } from '../idioma';
import { sistemaDaPagina } from '../idioma/textos/sistema';
import { ProtecaoWidget } from '../ladrilho/LadrilhoWidget';
import { useConsulta } from '../leitura/consulta';
import { registrarFalha } from '../log';
import { invoke, listen } from '../ponte';
import type { Registro } from '../ponte/declaracoes';
import { nomeDoWidget, opcoesDoWidget } from '../registro';
import { registroWidgets } from '../widgets';
import type { Opcoes } from '../registro/tipos';
import { BoasVindas } from './BoasVindas';
import {
  CampoPosicao,
  CampoTamanho,
  EscolhaSegmentada,
  ItemInterruptor,
  ItemConfig,
  ListaWidgets,
  modosBarraWindows,
  textoSemOutrosPaineis,
} from './controles';
import { AvisoAtualizacao, SobreSuporte } from './Sobre';
import { AvisoJanelas } from './AvisoJanelas';
import './config.css';

export const abasConfig = ['formato', 'visual', 'conteudo', 'cidade', 'ajuda'] as const;
export type AbaConfig = (typeof abasConfig)[number];
export const chaveAba = 'velunor.config.aba';

declare global {
  interface Window {
    __TRELVO_CONFIG_CIDADE__?: unknown;
  }
}

export function primeiraAba(): AbaConfig {
  if (window.__TRELVO_CONFIG_CIDADE__) return 'cidade';
  try {
    const v = localStorage.getItem(chaveAba);
    return (abasConfig as readonly string[]).includes(v ?? '') ? (v as AbaConfig) : 'formato';
  } catch {
    return 'formato';
  }
}

function lembrarAba(aba: AbaConfig): void {
  try {
    localStorage.setItem(chaveAba, aba);
  } catch {
    // Choices are just not remembered.
  }
}

type Mudar = (mudancas: Partial<Configuracao>) => void;

/**
 * On Linux the notification area that holds the bar's tray icon lives in those other panels, and hides
 * with them: the way back to the settings is then the bar's own menu.
 */
function notaDaBandeja(): string | undefined {
  return sistemaDaPagina === 'linux' ? traduzir('config.modo.oculta.bandeja', { produto: nomeProduto }) : undefined;
}

function textoDoModo(texto: string | undefined, limites: Registro<'LimitesDaSessao'> | null): string | undefined {
  if (limites?.outrosPaineis !== 'sway') return texto;
  return [texto, traduzir('config.barra.windowsSway')].filter(Boolean).join(' ');
}

function AbaFormato({ c, mudar }: { c: Configuracao; mudar: Mudar }) {
  const modo = c.barraWindows ?? 'manter';
  const atual = modosBarraWindows.find((m) => m.valor === modo);
  // Another panel may start or quit while the window is open.
  const presente = useConsulta('barra_windows_presente', {}, 5000).valor;
  const semBarra = presente === false;
  // What the session keeps out of reach never changes while it runs.
  const limites = useConsulta('limites_da_sessao', {}, 60000).valor;
  const t = (k: string) => traduzir(k as ChaveTexto);
  return (
    <div class="cartao">
      <CampoPosicao
        valor={c.posicao}
        mudar={(posicao) => mudar({ posicao })}
        reservaDaBorda={limites?.reservaDaBorda}
      />
      <ItemConfig titulo={t('config.barra.formato')}>
        <EscolhaSegmentada
          valor={c.formato}
          rotulo={t('config.barra.formato')}
          mudar={(formato) => mudar({ formato })}
          opcoes={[
            { valor: 'total', titulo: t('config.barra.total') },
            { valor: 'pilula', titulo: t('config.barra.flutuante') },
          ]}
        />
      </ItemConfig>
      <CampoTamanho valor={c.tamanho} mudar={(tamanho) => mudar({ tamanho })} />
      <ItemConfig
        titulo={t('config.barra.windows')}
        descricao={semBarra ? textoSemOutrosPaineis(limites?.outrosPaineis) : textoDoModo(atual?.texto(), limites)}
        nota={!semBarra && modo === 'oculta' ? notaDaBandeja() : undefined}
      >
        <select
          aria-label={t('config.barra.windows')}
          disabled={semBarra}
          value={modo}
          onChange={(e) => mudar({ barraWindows: e.currentTarget.value as Configuracao['barraWindows'] })}
        >
          {modosBarraWindows.map((m) => (
            <option key={m.valor} value={m.valor} disabled={!m.disponivel}>
              {m.titulo()}
            </option>
          ))}
        </select>
      </ItemConfig>
      <ItemConfig titulo={t('config.barra.esconder')} descricao={t('config.barra.esconderDescricao')}>
        <EscolhaSegmentada
          valor={c.esconderModo}
          rotulo={t('config.barra.esconder')}
          mudar={(esconderModo) => mudar({ esconderModo: esconderModo })}
          opcoes={modosEsconder.map((m) => ({ valor: m, titulo: t(`config.barra.esconder.${m}`) }))}
        />
      </ItemConfig>
      <ItemInterruptor
        titulo={t('config.barra.iniciar')}
        descricao={
          limites?.inicioComASessao ? (
            <>
              {traduzir('config.barra.iniciarSway', { produto: nomeProduto })} <code>{limites.inicioComASessao}</code>
            </>
          ) : undefined
        }
        ligado={c.iniciarComWindows === true}
        mudar={(v) => mudar({ iniciarComWindows: v })}
      />
    </div>
  );
}

/** The system's word on transparency: false when it is off or nothing draws it, null while unknown. */
function useTransparenciaDoSistema(): boolean | null {
  const [valor, setValor] = useState<boolean | null>(null);
  useEffect(() => {
    let vivo = true;
    let veioEvento = false;
    const ler = (c: unknown): boolean | null => {
      const t = c && typeof c === 'object' ? (c as { transparencia?: unknown }).transparencia : undefined;
      return typeof t === 'boolean' ? t : null;
    };
    // A compositor may start or quit while the window is open.
    const parar = listen('cores-sistema', (c) => {
      veioEvento = true;
      if (vivo) setValor(ler(c));
    });
    invoke('cores_sistema').then(
      (c) => {
        if (vivo && !veioEvento) setValor(ler(c));
      },
      registrarFalha('config', 'cores_sistema'),
    );
    return () => {
      vivo = false;
      parar();
    };
  }, []);
  return valor;
}

function AbaVisual({ c, mudar }: { c: Configuracao; mudar: Mudar }) {
  const igual = traduzir('config.aparencia.igualWindows');
  const vidroLigado = c.vidro !== false;
  // Where nothing can draw the glass, the switch says why instead of seeming to do nothing.
  const semTransparencia = useTransparenciaDoSistema() === false;
  return (
    <div class="cartao">
      <ItemConfig titulo={traduzir('config.aparencia.tema')}>
        <EscolhaSegmentada
          valor={c.tema}
          rotulo={traduzir('config.aparencia.tema')}
          mudar={(tema) => mudar({ tema })}
          opcoes={[
            { valor: 'sistema', titulo: igual },
            { valor: 'claro', titulo: traduzir('config.aparencia.claro') },
            { valor: 'escuro', titulo: traduzir('config.aparencia.escuro') },
          ]}
        />
      </ItemConfig>
      <ItemConfig titulo={traduzir('config.aparencia.cor')}>
        <EscolhaSegmentada
          valor={c.corDestaque ?? 'windows'}
          rotulo={traduzir('config.aparencia.cor')}
          mudar={(corDestaque) => mudar({ corDestaque })}
          opcoes={[
            { valor: 'windows', titulo: igual },
            { valor: 'trelvo', titulo: traduzir('config.aparencia.verdeMarca') },
          ]}
        />
      </ItemConfig>
      <ItemInterruptor
        titulo={traduzir('config.aparencia.vidro')}
        descricao={
          vidroLigado && semTransparencia
            ? `${traduzir('config.aparencia.vidroDescricao')} ${traduzir('config.aparencia.vidroSemTransparencia')}`
            : traduzir('config.aparencia.vidroDescricao')
        }
        ligado={vidroLigado}
        mudar={(vidro) => mudar({ vidro })}
      />
      <ItemConfig
        titulo={traduzir('config.aparencia.idioma')}
        descricao={
          // Only while the choice is the system's: a chosen language follows nothing.
          c.idioma === 'pt-BR' || c.idioma === 'en'
            ? undefined
            : traduzir('config.aparencia.idiomaDescricao', { produto: nomeProduto })
        }
      >
        <select
          aria-label={traduzir('config.aparencia.idioma')}
          value={c.idioma ?? 'sistema'}
          onChange={(e) => mudar({ idioma: e.currentTarget.value as Configuracao['idioma'] })}
        >
          <option value="sistema">{igual}</option>
          <option value="pt-BR">{traduzir('config.aparencia.idiomaPt')}</option>
          <option value="en">{traduzir('config.aparencia.idiomaEn')}</option>
        </select>
      </ItemConfig>
    </div>
  );
}

type MudarOpcoes = (widget: string, opcoes: Opcoes) => void;

function AbaConteudo({ c, mudar, mudarOpcoes }: { c: Configuracao; mudar: Mudar; mudarOpcoes: MudarOpcoes }) {
  const ligados = c.widgets ?? [];
  const comOpcoes = registroWidgets.filter((w) => w.Opcoes && ligados.includes(w.id));
  return (
    <>
      <ListaWidgets ligados={ligados} mudar={(widgets) => mudar({ widgets })} />
      {comOpcoes.map((w) => {
        const Opcoes = w.Opcoes!;
        return (
          <section key={w.id}>
            <h2>{nomeDoWidget(w)}</h2>
            <div class="cartao widget-opcoes-config opcoes-widget">
              <div class="bloco">
                <ProtecaoWidget widget={w}>
                  <Opcoes
                    opcoes={opcoesDoWidget(w, c)}
                    config={c}
                    mudar={(novas: Opcoes) => mudarOpcoes(w.id, novas)}
                  />
                </ProtecaoWidget>
              </div>
            </div>
          </section>
        );
      })}
    </>
  );
}

function AbaAjuda() {
  return (
    <>
      <SobreSuporte />
      <div class="rodape">
        <button type="button" class="perigo" onClick={() => invoke('sair').catch(registrarFalha('config', 'sair'))}>
          {traduzir('config.sair', { produto: nomeProduto })}
        </button>
        <small>{traduzir('config.sairNota')}</small>
      </div>
    </>
  );
}

function Abas({
  config,
  salvar,
  aba,
  escolher,
}: {
  config: Configuracao;
  salvar: SalvarConfig;
  aba: AbaConfig;
  escolher: (a: AbaConfig, focar?: boolean) => void;
}) {
  const [erro, setErro] = useState('');
  const nav = useRef<HTMLElement>(null);
  const resultado = (p: Promise<void>) =>
    p.then(
      () => setErro(''),
      (e) => setErro(traduzir('config.erroSalvar', { erro: motivoDeGravacao(e) })),
    );
  const mudar: Mudar = (mudancas) => resultado(salvar({ ...config, ...mudancas }));
  // A widget's options merge into what the back end has, so another window's change survives.
  const mudarOpcoes: MudarOpcoes = (widget, opcoes) => resultado(lojaDaJanela().salvarOpcoes(widget, opcoes));
  const teclas = (e: KeyboardEvent) => {
    const i = abasConfig.indexOf(aba);
    const n = abasConfig.length;
    const j = { ArrowDown: (i + 1) % n, ArrowUp: (i - 1 + n) % n, Home: 0, End: n - 1 }[e.key];
    if (j === undefined) return;
    e.preventDefault();
    escolher(abasConfig[j]);
    nav.current?.querySelector<HTMLElement>(`[data-aba="${abasConfig[j]}"]`)?.focus();
  };
  return (
    <main class="config config-casca" aria-label={traduzir('config.titulo')}>
      <nav class="config-nav" aria-label={traduzir('config.titulo')} ref={nav} onKeyDown={teclas}>
        {abasConfig.map((a) => (
          <button
            key={a}
            type="button"
            data-aba={a}
            class={a === aba ? 'ativa' : undefined}
            aria-current={a === aba ? 'page' : undefined}
            onClick={() => escolher(a)}
          >
            {traduzir(`config.aba.${a}`)}
          </button>
        ))}
      </nav>
      <div class="config-miolo">
        <h1>{traduzir(`config.aba.${aba}`)}</h1>
        <AvisoAtualizacao />
        <AvisoJanelas />
        {erro && (
          <p role="alert" class="erro">
            {erro}
          </p>
        )}
        {aba === 'formato' && <AbaFormato c={config} mudar={mudar} />}
        {aba === 'visual' && <AbaVisual c={config} mudar={mudar} />}
        {aba === 'conteudo' && <AbaConteudo c={config} mudar={mudar} mudarOpcoes={mudarOpcoes} />}
        {aba === 'cidade' && (
          <div class="cartao">
            <EscolherCidade cidade={config.cidade} mudar={(cidade) => mudar({ cidade: { ...cidade } })} />
          </div>
        )}
        {aba === 'ajuda' && <AbaAjuda />}
      </div>
    </main>
  );
}

export function JanelaConfig() {
  const [config, salvar] = useConfig();
  const [aba, setAba] = useState<AbaConfig>(primeiraAba);
  const escolher = (a: AbaConfig) => {
    setAba(a);
    lembrarAba(a);
  };

  useEffect(() => {
    const verCidade = () => {
      if (!window.__TRELVO_CONFIG_CIDADE__) return;
      delete window.__TRELVO_CONFIG_CIDADE__;
      escolher('cidade');
    };
    window.addEventListener('config-cidade', verCidade);
    verCidade();
    return () => window.removeEventListener('config-cidade', verCidade);
  }, []);

  if (!config) return null;
  if (config.boasVindasConcluida === false) return <BoasVindas config={config} />;
  return <Abas config={config} salvar={salvar} aba={aba} escolher={escolher} />;
}
