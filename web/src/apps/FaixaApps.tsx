// The app pieces of the bar: one button per pinned app, open app or group.
import { useEffect } from 'preact/hooks';
import { agendarFecharOlhada, agendarOlhada, abrirPainelNoLadrilho, cancelarOlhada } from '../ladrilho/paineis';
import { MarcaFalha, useAcaoComFalha } from '../ladrilho/acao';
import { invoke, listen } from '../ponte';
import { abrirFixado, acionarPeca, prepararMenuApp, tamanhoMiniaturas, textoDoMotivo } from './acoes';
import { hashCurto, type EntradaPeca, type PecaApp } from './modelo';
import { registrarFalha } from '../log';
import { t, tPlural } from './textos';
import { alturaMaisApps, assuntoMaisApps, larguraMaisApps, pecasEscondidas } from './transbordo';

export const larguraMenuApp = 240;
export const larguraGrupo = 280;
export const alturaGrupo = (n: number) => Math.min(560, 96 + 44 * n);

function assuntoDa(e: EntradaPeca): string {
  return e.tipo === 'app' ? `menu-${hashCurto(e.id)}` : `grupo-${e.id}`;
}

function classes(base: string, janelas: PecaApp['janelas']): string {
  let c = base;
  if (janelas.length > 0) c += ' aberto';
  if (janelas.some((j) => j.ativa)) c += ' ativo';
  if (janelas.some((j) => j.atencao)) c += ' atencao';
  return c;
}

function IconePeca({ peca }: { peca: PecaApp }) {
  if (peca.icone) return <img class="app-icone" src={peca.icone} alt="" draggable={false} />;
  return (
    <span class="app-letra" aria-hidden="true">
      {(peca.nome || '?').trim().charAt(0).toUpperCase() || '?'}
    </span>
  );
}

// Only the latest menu request opens, and only while its piece is still shown.
let pedidoMenu = 0;

async function abrirMenuApp(peca: PecaApp, el: HTMLElement) {
  const meu = ++pedidoMenu;
  const { dados, altura } = await prepararMenuApp(peca);
  if (meu !== pedidoMenu || !el.isConnected) return;
  abrirPainelNoLadrilho(`menu-${hashCurto(peca.chave)}`, el, larguraMenuApp, altura, false, undefined, dados);
}

function BotaoApp({ entrada, aberto }: { entrada: Extract<EntradaPeca, { tipo: 'app' }>; aberto: boolean }) {
  const peca = entrada.grupo;
  // A pin that starts nothing marks its button with why, until the next press; so does one whose
  // program ended with a failure as it started, which the back end tells later.
  const { falha, executar, mostrarFalha } = useAcaoComFalha('apps', 'acionar ' + peca.chave);
  // A piece with a window on show did start.
  const atalho = peca.janelas.length === 0 ? peca.fixado?.atalho : undefined;
  const nome = peca.nome;
  useEffect(() => {
    if (atalho === undefined) return;
    return listen('fixado-encerrado', (p) => {
      if (p.atalho === atalho) mostrarFalha(textoDoMotivo(nome, p.motivo));
    });
  }, [atalho, nome, mostrarFalha]);
  return (
    <button
      type="button"
      class={classes('app', peca.janelas) + (falha !== null ? ' falhou' : '')}
      data-app={entrada.id}
      title={falha ?? peca.nome}
      aria-label={peca.nome}
      aria-haspopup="menu"
      aria-expanded={aberto}
      onClick={() => {
        cancelarOlhada();
        invoke('fechar_olhada').catch(registrarFalha('apps', 'fechar_olhada'));
        void executar(() => acionarPeca(peca));
      }}
      onAuxClick={(e) => {
        if (e.button !== 1) return;
        e.preventDefault();
        const fixado = peca.fixado;
        if (peca.janelas.length > 0) void executar(() => invoke('nova_janela', { id: peca.janelas[0].id }));
        else if (fixado) void executar(() => abrirFixado(peca.nome, fixado.atalho));
      }}
      onPointerEnter={(e) => {
        if (peca.janelas.length === 0) return;
        const el = e.currentTarget;
        const { largura, altura } = tamanhoMiniaturas(peca.janelas.length);
        agendarOlhada(() => {
          if (el.isConnected && !el.classList.contains('puxado'))
            abrirPainelNoLadrilho(`janelas-${hashCurto(peca.chave)}`, el, largura, altura, true);
        });
      }}
      onPointerLeave={() => agendarFecharOlhada()}
      onContextMenu={(e) => {
        e.preventDefault();
        cancelarOlhada();
        void abrirMenuApp(peca, e.currentTarget);
      }}
      onKeyDown={(e) => {
        if (e.key === 'F10' && e.shiftKey && !e.repeat) {
          e.preventDefault();
          cancelarOlhada();
          void abrirMenuApp(peca, e.currentTarget);
        }
      }}
    >
      <IconePeca peca={peca} />
      <MarcaFalha falha={falha} />
    </button>
  );
}

function BotaoGrupo({ entrada, aberto }: { entrada: Extract<EntradaPeca, { tipo: 'grupo' }>; aberto: boolean }) {
  const janelas = entrada.membros.flatMap((m) => m.janelas);
  const abrir = (el: HTMLElement) => {
    cancelarOlhada();
    abrirPainelNoLadrilho(`grupo-${entrada.id}`, el, larguraGrupo, alturaGrupo(entrada.membros.length), false);
  };
  return (
    <button
      type="button"
      class={classes('app grupo', janelas)}
      data-app={entrada.id}
      title={entrada.nome}
      aria-label={entrada.nome || entrada.membros.map((m) => m.nome).join(', ')}
      aria-haspopup="menu"
      aria-expanded={aberto}
      onClick={(e) => abrir(e.currentTarget)}
      onContextMenu={(e) => {
        e.preventDefault();
        abrir(e.currentTarget);
      }}
    >
      <span class="app-pilha">
        {entrada.membros.slice(0, 4).map((m) => (
          <IconePeca key={m.chave} peca={m} />
        ))}
      </span>
    </button>
  );
}

/** The strip's overflow control: how many pieces it holds, and a panel that lists and activates them. */
function BotaoMais({ entradas, desde, aberto }: { entradas: readonly EntradaPeca[]; desde: number; aberto: boolean }) {
  const pecas = pecasEscondidas(entradas, desde);
  const janelas = pecas.flatMap((p) => p.janelas);
  const rotulo = tPlural('apps.mais', pecas.length);
  return (
    <button
      type="button"
      class={classes('app-mais', janelas)}
      title={rotulo}
      aria-label={rotulo}
      aria-haspopup="menu"
      aria-expanded={aberto}
      onClick={(e) => {
        cancelarOlhada();
        abrirPainelNoLadrilho(
          assuntoMaisApps(desde),
          e.currentTarget,
          larguraMaisApps,
          alturaMaisApps(pecas.length),
          false,
        );
      }}
      onContextMenu={(e) => e.preventDefault()}
    >
      +{pecas.length}
    </button>
  );
}

/** The pieces of `entradas` the strip has room for (`aVista`), the rest behind its overflow control. */
export function FaixaApps({
  entradas,
  aVista = entradas.length,
  painelAberto,
}: {
  entradas: readonly EntradaPeca[];
  aVista?: number;
  painelAberto: string | null;
}) {
  const mostradas = aVista < entradas.length ? entradas.slice(0, Math.max(0, aVista)) : entradas;
  return (
    <>
      {mostradas.map((e) =>
        e.tipo === 'app' ? (
          <BotaoApp key={e.id} entrada={e} aberto={painelAberto === assuntoDa(e)} />
        ) : (
          <BotaoGrupo key={e.id} entrada={e} aberto={painelAberto === assuntoDa(e)} />
        ),
      )}
      {mostradas.length < entradas.length && (
        <BotaoMais
          entradas={entradas}
          desde={mostradas.length}
          aberto={painelAberto === assuntoMaisApps(mostradas.length)}
        />
      )}
    </>
  );
}

/**
 * Said once in the strip's place while the desktop's own windows can't be listed: the bar's GNOME Shell
 * extension is not running (a click opens the settings, which say how to enable it), or the Wayland
 * compositor lists none of its windows to other programs (nothing the user can do: a note, not a control).
 */
export function AvisoDeFalta({ falta }: { falta: string | null | undefined }) {
  if (falta === 'lista-do-compositor') {
    const dica = t('apps.falta.compositorDica');
    return (
      <span class="falta-janelas" role="note" title={dica} aria-label={dica}>
        {t('apps.falta.compositor')}
      </span>
    );
  }
  if (falta !== 'extensao-gnome' && falta !== 'extensao-gnome-nova') return null;
  const dica = t(falta === 'extensao-gnome-nova' ? 'apps.falta.gnomeNovaDica' : 'apps.falta.gnomeDica');
  return (
    <button
      type="button"
      class="falta-janelas"
      title={dica}
      aria-label={dica}
      onClick={() => invoke('abrir_config').catch(registrarFalha('apps', 'abrir_config'))}
    >
      {t('apps.falta.gnome')}
    </button>
  );
}
