// The calculadora family's panel views, loaded when a window first shows one.
import { useEffect, useRef, useState } from 'preact/hooks';
import { formatoAtual, useOpcoes } from '../base';
import {
  acaoDaTecla,
  apagarUltimo,
  avaliar,
  estadoInicial,
  formatarResultado,
  inserir,
  limpar,
  linhaExpressao,
  linhaResultado,
  teclado,
  textoColado,
  usarResultado,
  type EstadoCalculadora,
} from './logica';
import { opcoesCalculadora } from './opcoes';
import { t } from './textos';

export function PainelCalculadora() {
  const { o, mudar } = useOpcoes(opcoesCalculadora);
  const historico = o.historico;
  const [estado, setEstado] = useState<EstadoCalculadora>(estadoInicial);
  const raiz = useRef<HTMLDivElement>(null);
  const locale = formatoAtual();

  useEffect(() => {
    raiz.current?.focus({ preventScroll: true });
  }, []);

  const fazerAvaliar = () => {
    const r = avaliar(estado, historico);
    if (!r) return;
    setEstado(r.estado);
    void mudar({ historico: r.historico });
  };

  const tocar = (k: string) => {
    if (k === 'C') setEstado(limpar());
    else if (k === '⌫') setEstado(apagarUltimo(estado));
    else if (k === '=') fazerAvaliar();
    else setEstado(inserir(estado, k));
  };

  const aoTeclar = (e: KeyboardEvent) => {
    const a = acaoDaTecla(e, e.target === raiz.current);
    if (!a) return;
    e.preventDefault();
    if (a.tipo === 'avaliar') fazerAvaliar();
    else if (a.tipo === 'apagar') setEstado(apagarUltimo(estado));
    else if (a.tipo === 'limpar') setEstado(limpar());
    else setEstado(inserir(estado, a.texto));
  };

  const aoColar = (e: ClipboardEvent) => {
    const texto = textoColado(e.clipboardData?.getData('text') ?? '');
    if (texto === null) return;
    e.preventDefault();
    setEstado({ entrada: texto, marca: null });
  };

  const ultimas = historico.slice(-3);
  return (
    <div class="calc-painel" tabIndex={-1} ref={raiz} onKeyDown={aoTeclar} onPaste={aoColar}>
      {ultimas.length > 0 && (
        <ol class="calc-historico">
          {ultimas.map((h, i) => {
            const resultado = formatarResultado(h.resultado, locale);
            return (
              <li key={i}>
                <button
                  type="button"
                  aria-label={t('a11y.usarResultado', { conta: h.conta, resultado })}
                  onClick={() => setEstado(usarResultado(h.resultado))}
                >
                  <small>{h.conta} =</small> {resultado}
                </button>
              </li>
            );
          })}
        </ol>
      )}
      <div class="calc-visor">
        <div class="calc-expressao">{linhaExpressao(estado)}</div>
        <output class="calc-resultado">{linhaResultado(estado, locale)}</output>
      </div>
      <div class="calc-teclas">
        {teclado.flat().map((k) => (
          <button
            key={k}
            type="button"
            class={k === '=' ? 'calc-tecla principal' : 'calc-tecla'}
            aria-label={k === 'C' ? t('a11y.limparCalculadora') : k === '⌫' ? t('a11y.apagarDigito') : undefined}
            onClick={() => tocar(k)}
          >
            {k}
          </button>
        ))}
      </div>
    </div>
  );
}
