// Editing one widget's options from its tile menu: changes show at once and save in order.
import { useEffect, useRef, useState } from 'preact/hooks';
import type { Configuracao } from '../config/tipos';
import { Icone } from '../icones/Icone';
import { traduzir } from '../idioma';
import { ProtecaoWidget } from '../ladrilho/LadrilhoWidget';
import { mensagemDe, registrarLog } from '../log';
import { MarcaServico, tabelaMarcas } from '../painel/marcas';
import { gravarOpcoesWidget, nomeDoWidget, opcoesDoWidget } from '../registro/funcoes';
import type { DefinicaoWidget, Opcoes } from '../registro/tipos';
import { CabecalhoPainel } from '../painel';
import { aoDescarregar } from '../ponte/descarga';

export interface FilaOpcoes {
  /** Saves the members that differ from the shown ones; true when saved (or nothing to save). */
  mudar(novas: Opcoes, mostradas: Opcoes): Promise<boolean>;
  /** Settles once every save queued so far has finished. */
  esperar(): Promise<void>;
}

export interface EstadoFila {
  pendentes: Opcoes;
  erro: boolean;
}

/** Saves run one after another, so they reach the back end in the order the changes were made. */
export function criarFilaOpcoes(
  id: string,
  aoMudar: (e: EstadoFila) => void,
  gravar: (id: string, mudancas: Opcoes) => Promise<unknown> = gravarOpcoesWidget,
): FilaOpcoes {
  let fila: Promise<unknown> = Promise.resolve();
  let ultima = 0;
  const estado: EstadoFila = { pendentes: {}, erro: false };
  const publicar = () => aoMudar({ ...estado, pendentes: { ...estado.pendentes } });
  return {
    mudar(novas, mostradas) {
      const mudancas: Opcoes = {};
      for (const k of Object.keys(novas)) if (!Object.is(novas[k], mostradas[k])) mudancas[k] = novas[k];
      if (Object.keys(mudancas).length === 0) return Promise.resolve(true);
      const n = ++ultima;
      estado.pendentes = { ...estado.pendentes, ...mudancas };
      publicar();
      const feita = fila
        .then(() => gravar(id, mudancas))
        .then(
          () => {
            estado.erro = false;
            return true;
          },
          (e: unknown) => {
            registrarLog('config', 'aviso', `salvar as opções de ${id}: ${mensagemDe(e)}`);
            estado.erro = true;
            return false;
          },
        )
        .then((ok) => {
          // A slower earlier save never clears the changes of a later one.
          if (n === ultima) estado.pendentes = {};
          publicar();
          return ok;
        });
      fila = feita;
      return feita;
    },
    esperar: () => fila.then(() => {}),
  };
}

export interface PropsOpcoesWidget {
  widget: DefinicaoWidget;
  config: Configuracao;
  voltar: () => unknown;
}

function campoComFoco(): HTMLElement | null {
  const el = document.activeElement;
  return el instanceof HTMLInputElement || el instanceof HTMLTextAreaElement || el instanceof HTMLSelectElement
    ? el
    : null;
}

export function OpcoesWidget({ widget, config, voltar }: PropsOpcoesWidget) {
  const [estado, setEstado] = useState<EstadoFila>({ pendentes: {}, erro: false });
  const fila = useRef<FilaOpcoes | null>(null);
  fila.current ??= criarFilaOpcoes(widget.id, setEstado);
  const mostradas = { ...opcoesDoWidget(widget, config), ...estado.pendentes };
  const mostradasRef = useRef(mostradas);
  mostradasRef.current = mostradas;
  const voltando = useRef(false);
  const voltarRef = useRef(voltar);
  voltarRef.current = voltar;

  const irVoltar = async () => {
    if (voltando.current) return;
    voltando.current = true;
    // Blurring a field lets its own handlers commit what was typed before the queue is awaited.
    campoComFoco()?.blur();
    await Promise.resolve();
    await fila.current!.esperar();
    try {
      await voltarRef.current();
    } catch (e) {
      voltando.current = false;
      registrarLog('painel', 'aviso', `voltar ao menu de ${widget.id}: ${mensagemDe(e)}`);
    }
  };
  const irVoltarRef = useRef(irVoltar);
  irVoltarRef.current = irVoltar;

  // A closing window waits for the changes still queued here.
  useEffect(() => aoDescarregar(() => fila.current?.esperar(), 'esperar'), []);

  useEffect(() => {
    const aoTeclar = (e: KeyboardEvent) => {
      if (e.key !== 'Escape' || e.defaultPrevented) return;
      e.preventDefault();
      if (!e.repeat) void irVoltarRef.current();
    };
    window.addEventListener('keydown', aoTeclar);
    return () => window.removeEventListener('keydown', aoTeclar);
  }, []);

  const nome = nomeDoWidget(widget);
  const marca = widget.marcaMenu;
  const icone =
    marca !== undefined && tabelaMarcas[marca] !== undefined ? (
      <MarcaServico id={marca} icone={widget.icone} tamanho={20} />
    ) : (
      <Icone nome={widget.icone} tamanho={20} />
    );
  const Opcoes = widget.Opcoes;
  return (
    <>
      <CabecalhoPainel titulo={traduzir('menu.widget.opcoes', { nome })} icone={icone} voltar={() => void irVoltar()} />
      <div class="painel-opcoes-lista">
        <div>
          {Opcoes ? (
            <ProtecaoWidget widget={widget}>
              <Opcoes
                opcoes={mostradas}
                config={config}
                mudar={(novas) => fila.current!.mudar(novas, mostradasRef.current)}
              />
            </ProtecaoWidget>
          ) : (
            <p class="fraco">{traduzir('menu.widget.semOpcoes')}</p>
          )}
          {estado.erro && (
            <p role="alert" class="erro">
              {traduzir('menu.widget.erroOpcoes')}
            </p>
          )}
        </div>
      </div>
    </>
  );
}
