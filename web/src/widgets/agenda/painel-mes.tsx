// The month grid with its keys and marks, and the form that adds an own event to a day.
import type { RefObject } from 'preact';
import { useState } from 'preact/hooks';
import { formatarData } from '../base';
import { gradeDoMes, horaDigitada, moverMes, type Marca } from './logica-painel';
import { DIA_MS } from './logica-zonas';
import { t } from './textos';

export const dataUtc = (dia: number, o: Intl.DateTimeFormatOptions) => formatarData(o, 'UTC').format(dia * DIA_MS);

export function GradeDoMes(p: {
  hoje: number;
  primeiro: number;
  ultimo: number;
  marcas: Map<number, Marca>;
  selecionado: number;
  selecionar: (dia: number) => void;
  rotulo?: string;
}) {
  const { celulas } = gradeDoMes(p.primeiro);
  const semana = celulas.slice(0, 7).map((d) => dataUtc(d, { weekday: 'short' }).replace(/\.$/, ''));
  const tecla = (e: KeyboardEvent) => {
    const passos: Record<string, number> = { ArrowLeft: -1, ArrowRight: 1, ArrowUp: -7, ArrowDown: 7 };
    let novo: number | null = null;
    if (e.key in passos) novo = p.selecionado + passos[e.key];
    else if (e.key === 'PageUp') novo = moverMes(p.selecionado, -1);
    else if (e.key === 'PageDown') novo = moverMes(p.selecionado, 1);
    else if (e.key === 'Home') novo = p.hoje;
    if (novo === null) return;
    e.preventDefault();
    p.selecionar(novo);
    queueMicrotask(() => document.querySelector<HTMLElement>('.cal-painel .mes-dia.selecionado')?.focus());
  };
  return (
    <div class="mes-grade" role="grid" aria-labelledby={p.rotulo} onKeyDown={tecla}>
      {semana.map((s, i) => (
        <span key={`s${i}`} class="mes-semana" role="columnheader">
          {s}
        </span>
      ))}
      {celulas.map((d) => {
        const m = p.marcas.get(d);
        const classes = [
          'mes-dia',
          d < p.primeiro || d > p.ultimo ? 'fora' : '',
          d === p.hoje ? 'hoje' : '',
          d === p.selecionado ? 'selecionado' : '',
        ]
          .filter(Boolean)
          .join(' ');
        return (
          <button
            key={d}
            type="button"
            class={classes}
            tabIndex={d === p.selecionado ? 0 : -1}
            title={m?.texto || undefined}
            aria-label={[dataUtc(d, { dateStyle: 'full' }), m?.texto].filter(Boolean).join(' · ')}
            onClick={() => p.selecionar(d)}
          >
            {new Date(d * DIA_MS).getUTCDate()}
            <span class="mes-pontos">
              {(m?.cores ?? []).slice(0, 3).map((c) => (
                <span key={c} class="mes-ponto" style={{ background: c }} />
              ))}
            </span>
          </button>
        );
      })}
    </div>
  );
}

export function FormNovoEvento({
  dia,
  criar,
  campo,
}: {
  dia: number;
  criar: (titulo: string, hora: string) => Promise<boolean>;
  campo?: RefObject<HTMLInputElement>;
}) {
  const [titulo, setTitulo] = useState('');
  const [hora, setHora] = useState('');
  const [erro, setErro] = useState(false);
  const [ocupado, setOcupado] = useState(false);
  return (
    <form
      class="cal-novo"
      onSubmit={(e) => {
        e.preventDefault();
        if (!titulo.trim() || ocupado) return;
        const h = hora.trim() ? horaDigitada(hora) : '';
        if (h === null) return setErro(true);
        setErro(false);
        setOcupado(true);
        void criar(titulo.trim(), h).then((ok) => {
          setOcupado(false);
          if (ok) {
            setTitulo('');
            setHora('');
          }
        });
      }}
    >
      <input
        ref={campo}
        class="cal-novo-titulo"
        type="text"
        maxLength={120}
        value={titulo}
        placeholder={t('calendario.novoEvento')}
        aria-label={t('calendario.novoEm', { dia: dataUtc(dia, { day: '2-digit', month: '2-digit' }) })}
        onInput={(e) => setTitulo(e.currentTarget.value)}
      />
      <input
        class="cal-novo-hora"
        type="text"
        maxLength={5}
        value={hora}
        placeholder={t('calendario.hora')}
        title={t('calendario.horarioOpcional')}
        onInput={(e) => setHora(e.currentTarget.value.replace(/[^\d:]/g, ''))}
        onBlur={() => {
          const h = horaDigitada(hora);
          if (h) setHora(h);
        }}
      />
      <button type="submit" class="widget-botao-texto" disabled={!titulo.trim() || ocupado}>
        {t('calendario.adicionar')}
      </button>
      {erro && (
        <small class="cal-erro" role="alert">
          {t('calendario.horaInvalida')}
        </small>
      )}
    </form>
  );
}
