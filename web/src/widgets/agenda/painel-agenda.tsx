// The agenda family's panel views, loaded when a window first shows one.
import { useRef, useState } from 'preact/hooks';
import { LinhaPainel, ListaOpcoesPainel, SecaoPainel, invoke, registrarFalha } from '../base';
import { corDoIndice } from './logica';
import { testarLink } from './logica-editor';
import type { AgendaVinculada } from './opcoes';
import { AvisosDaAgenda } from './painel-avisos';
import { useAgendasVinculadas } from './painel-estado';
import { t, type ChaveTexto } from './textos';

const provedores = ['google', 'outlook', 'icloud', 'outro'] as const;
type Provedor = (typeof provedores)[number];
const paginasDeAjuda: Record<Provedor, [ChaveTexto, string][]> = {
  google: [['agenda.guia.abrirGoogle', 'https://calendar.google.com/calendar/r/settings']],
  outlook: [
    ['agenda.guia.abrirMicrosoft', 'https://outlook.office.com/calendar/view/month'],
    ['agenda.guia.abrirOutlook', 'https://outlook.live.com/calendar/'],
  ],
  icloud: [['agenda.guia.abrirIcloud', 'https://www.icloud.com/calendar/']],
  outro: [],
};
// The services' own spellings; "outro" is a word of the interface.
const nomesDosProvedores: Record<Exclude<Provedor, 'outro'>, string> = {
  google: 'Google',
  outlook: 'Outlook',
  icloud: 'iCloud',
};
const nomesDasCores: ChaveTexto[] = [
  'agenda.cor.laranja',
  'agenda.cor.roxo',
  'agenda.cor.ciano',
  'agenda.cor.rosa',
  'agenda.cor.amarelo',
  'agenda.cor.azul',
];

/** The provider's three steps to copy its calendar's secret address, with its help pages. */
function GuiaDoProvedor() {
  const [provedor, setProvedor] = useState<Provedor>('google');
  return (
    <>
      <LinhaPainel
        titulo={t('agenda.guia.provedor')}
        valor={
          <ListaOpcoesPainel
            valor={provedor}
            rotulo={t('agenda.guia.provedor')}
            opcoes={provedores.map((p) => ({
              valor: p,
              titulo: p === 'outro' ? t('agenda.guia.outro') : nomesDosProvedores[p],
            }))}
            mudar={setProvedor}
          />
        }
      />
      <ol class="agenda-guia">
        {[1, 2, 3].map((n) => (
          <li key={n}>{t(`agenda.guia.${provedor}${n}` as ChaveTexto)}</li>
        ))}
      </ol>
      <div class="agenda-ajuda">
        {paginasDeAjuda[provedor].map(([chave, url]) => (
          <button
            key={url}
            type="button"
            class="widget-botao-texto"
            onClick={() => void invoke('abrir_pagina', { url }).catch(registrarFalha('agenda', 'abrir ajuda'))}
          >
            {t(chave)}
          </button>
        ))}
      </div>
    </>
  );
}

/** One linked calendar: its colour, its name edited in place, its colour list and its remove button. */
function LinhaDaAgenda({
  a,
  ocupado,
  mudar,
  remover,
}: {
  a: AgendaVinculada;
  ocupado: boolean;
  mudar: (m: Partial<AgendaVinculada>) => void;
  remover: () => void;
}) {
  return (
    <div class="agenda-vinculada">
      <span class="agenda-cor" style={{ background: corDoIndice(a.cor) }} />
      <input
        type="text"
        maxLength={40}
        defaultValue={a.nome}
        aria-label={t('agenda.nome')}
        onKeyDown={(e) => {
          if (e.key === 'Enter') e.currentTarget.blur();
        }}
        onBlur={(e) => {
          const v = e.currentTarget.value.trim();
          if (!v) e.currentTarget.value = a.nome;
          else if (v !== a.nome) mudar({ nome: v });
        }}
      />
      <ListaOpcoesPainel
        valor={String(((a.cor % 6) + 6) % 6)}
        rotulo={t('agenda.cor')}
        opcoes={nomesDasCores.map((c, i) => ({ valor: String(i), titulo: t(c) }))}
        mudar={(v) => mudar({ cor: Number(v) })}
      />
      <button type="button" class="widget-botao-texto" disabled={ocupado} onClick={remover}>
        {t('agenda.removerNome', { nome: a.nome })}
      </button>
    </div>
  );
}

type EstadoDasAgendas = ReturnType<typeof useAgendasVinculadas>;

export function OpcoesAgenda() {
  const agendas = useAgendasVinculadas();
  return (
    <div class="agenda-opcoes">
      <AvisosDaAgenda />
      <NovaAgenda agendas={agendas} />
      <AgendasVinculadas agendas={agendas} />
    </div>
  );
}

/** The form that links a calendar by its secret iCal address, checked as it is typed. */
function NovaAgenda({ agendas }: { agendas: EstadoDasAgendas }) {
  const { pronto, ocupado, erro, setErro, guardar } = agendas;
  const [nome, setNome] = useState('');
  const [link, setLink] = useState('');
  const campoLink = useRef<HTMLInputElement>(null);
  const teste = link.trim() ? testarLink(link) : null;
  const podeAdicionar = !ocupado && link.trim() !== '' && pronto;

  const adicionar = () => {
    if (!podeAdicionar || !teste) return;
    if ('erro' in teste) {
      setErro(t(teste.erro));
      campoLink.current?.focus();
      return;
    }
    void guardar(teste.link, nome, () => {
      setNome('');
      setLink('');
    });
  };

  return (
    <SecaoPainel titulo={t('calendario.adicionarAgenda')}>
      <form
        class="agenda-form"
        onSubmit={(e) => {
          e.preventDefault();
          adicionar();
        }}
      >
        <GuiaDoProvedor />
        <label class="agenda-campo">
          <span>{t('agenda.nome')}</span>
          <input
            type="text"
            maxLength={40}
            value={nome}
            disabled={ocupado}
            onInput={(e) => setNome(e.currentTarget.value)}
          />
        </label>
        <label class="agenda-campo">
          <span>{t('agenda.linkIcal')}</span>
          <input
            ref={campoLink}
            type="password"
            autoComplete="off"
            spellcheck={false}
            value={link}
            disabled={ocupado}
            onInput={(e) => {
              setLink(e.currentTarget.value);
              setErro(null);
            }}
          />
        </label>
        <small class="agenda-nota">{t('agenda.privacidade')}</small>
        {teste && 'erro' in teste && <small class="agenda-erro">{t(teste.erro)}</small>}
        {teste && 'link' in teste && teste.parecePagina && (
          <small class="agenda-nota">{t('agenda.linkParecePagina')}</small>
        )}
        {erro && (
          <small class="agenda-erro" role="alert">
            {erro}
          </small>
        )}
        <button type="submit" class="widget-botao-texto" disabled={!podeAdicionar}>
          {teste && 'link' in teste && teste.parecePagina ? t('agenda.adicionarMesmoAssim') : t('agenda.adicionar')}
        </button>
      </form>
    </SecaoPainel>
  );
}

/** The calendars already linked, each with its name, colour and remove button. */
function AgendasVinculadas({ agendas }: { agendas: EstadoDasAgendas }) {
  const { vinculadas, falhou, ocupado, remover, mudarAgenda } = agendas;
  if (vinculadas.length === 0 && !falhou) return null;
  return (
    <details class="painel-secao agenda-vinculadas" open>
      <summary class="painel-secao-titulo">{t('agenda.vinculadas')}</summary>
      <div class="painel-linhas">
        {falhou && <small class="agenda-erro">{t('agenda.erroLer')}</small>}
        {vinculadas.map((a) => (
          <LinhaDaAgenda
            key={a.id}
            a={a}
            ocupado={ocupado}
            mudar={(m) => mudarAgenda(a, m)}
            remover={() => void remover(a)}
          />
        ))}
      </div>
    </details>
  );
}
