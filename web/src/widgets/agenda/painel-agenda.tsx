// The agenda family's panel views, loaded when a window first shows one.
import { useEffect, useRef, useState } from 'preact/hooks';
import { LinhaPainel, ListaOpcoesPainel, SecaoPainel, invoke, registrarFalha, useOpcoes, mensagemDe } from '../base';
import { agendasDasOpcoes, corDoIndice } from './logica';
import { idDaNovaAgenda, testarLink } from './logica-editor';
import { opcoesAgenda, type AgendaVinculada } from './opcoes';
import { AvisosDaAgenda } from './painel-avisos';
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

/** Which calendar ids have their link secret: true, false, or undefined while unknown or unreadable. */
export function useLinksExistentes(
  ids: string[],
  versao: number,
): { existe: Record<string, boolean | undefined>; falhou: boolean } {
  const [estado, setEstado] = useState<{ existe: Record<string, boolean | undefined>; falhou: boolean }>({
    existe: {},
    falhou: false,
  });
  const chave = `${ids.join('|')}#${versao}`;
  useEffect(() => {
    let atual = true;
    void Promise.all(
      ids.map((id) =>
        invoke('segredo_existe', { widget: 'agenda', nome: id }).then(
          (r) => [id, r === true] as const,
          (e: unknown) => {
            registrarFalha('agenda', 'conferir agenda')(e);
            return [id, undefined] as const;
          },
        ),
      ),
    ).then((pares) => {
      if (atual) setEstado({ existe: Object.fromEntries(pares), falhou: pares.some(([, v]) => v === undefined) });
    });
    return () => {
      atual = false;
    };
    // eslint-disable-next-line react-hooks/exhaustive-deps -- the ids are in the key
  }, [chave]);
  return estado;
}

export function OpcoesAgenda() {
  const { o, mudar } = useOpcoes(opcoesAgenda);
  const ids = [...new Set(['link', ...(o.agendas ?? []).map((a) => a.id)])];
  const { existe, falhou } = useLinksExistentes(ids, o.versao);
  const [provedor, setProvedor] = useState<Provedor>('google');
  const [nome, setNome] = useState('');
  const [link, setLink] = useState('');
  const [ocupado, setOcupado] = useState(false);
  const [erro, setErro] = useState<string | null>(null);
  const campoLink = useRef<HTMLInputElement>(null);
  const teste = link.trim() ? testarLink(link) : null;
  const base: AgendaVinculada[] = o.agendas ?? (existe.link ? agendasDasOpcoes(o) : []);
  const vinculadas = agendasDasOpcoes(o).filter((a) => existe[a.id]);
  const podeAdicionar = !ocupado && link.trim() !== '' && (o.agendas !== null || existe.link !== undefined);

  const adicionar = async () => {
    if (!podeAdicionar || !teste) return;
    if ('erro' in teste) {
      setErro(t(teste.erro));
      campoLink.current?.focus();
      return;
    }
    setOcupado(true);
    setErro(null);
    const id = idDaNovaAgenda(
      existe.link === true,
      (o.agendas ?? []).map((a) => a.id),
    );
    try {
      await invoke('segredo_definir', { widget: 'agenda', nome: id, valor: teste.link });
      const nova = {
        id,
        nome: nome.trim().slice(0, 40) || t('agenda.nomePadrao', { n: base.length + 1 }),
        cor: base.length % 6,
      };
      if (await mudar({ agendas: [...base, nova], versao: o.versao + 1 })) {
        setNome('');
        setLink('');
      } else {
        await invoke('segredo_apagar', { widget: 'agenda', nome: id }).catch(registrarFalha('agenda', 'desfazer link'));
        setErro(t('agenda.falhaGuardar'));
      }
    } catch (e) {
      // The back end's reason (a keyring that is missing or locked) tells the user what to fix.
      registrarFalha('agenda', 'guardar agenda')(e);
      const motivo = mensagemDe(e);
      setErro(motivo ? t('agenda.falhaGuardarMotivo', { motivo }) : t('agenda.falhaGuardar'));
    } finally {
      setOcupado(false);
    }
  };

  const remover = async (a: AgendaVinculada) => {
    if (ocupado) return;
    setOcupado(true);
    setErro(null);
    try {
      await invoke('segredo_apagar', { widget: 'agenda', nome: a.id });
      const ok = await mudar({
        agendas: base.filter((x) => x.id !== a.id),
        ocultas: o.ocultas.filter((x) => x !== a.id),
        versao: o.versao + 1,
      });
      if (!ok) setErro(t('agenda.falhaRemover'));
    } catch (e) {
      registrarFalha('agenda', 'remover agenda')(e);
      const motivo = mensagemDe(e);
      setErro(motivo ? t('agenda.falhaRemoverMotivo', { motivo }) : t('agenda.falhaRemover'));
    } finally {
      setOcupado(false);
    }
  };

  const mudarAgenda = (a: AgendaVinculada, m: Partial<AgendaVinculada>) =>
    void mudar({ agendas: base.map((x) => (x.id === a.id ? { ...x, ...m } : x)) });

  return (
    <div class="agenda-opcoes">
      <AvisosDaAgenda />
      <SecaoPainel titulo={t('calendario.adicionarAgenda')}>
        <form
          class="agenda-form"
          onSubmit={(e) => {
            e.preventDefault();
            void adicionar();
          }}
        >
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
      {(vinculadas.length > 0 || falhou) && (
        <details class="painel-secao agenda-vinculadas" open>
          <summary class="painel-secao-titulo">{t('agenda.vinculadas')}</summary>
          <div class="painel-linhas">
            {falhou && <small class="agenda-erro">{t('agenda.erroLer')}</small>}
            {vinculadas.map((a) => (
              <div key={a.id} class="agenda-vinculada">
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
                    else if (v !== a.nome) mudarAgenda(a, { nome: v });
                  }}
                />
                <ListaOpcoesPainel
                  valor={String(((a.cor % 6) + 6) % 6)}
                  rotulo={t('agenda.cor')}
                  opcoes={nomesDasCores.map((c, i) => ({ valor: String(i), titulo: t(c) }))}
                  mudar={(v) => mudarAgenda(a, { cor: Number(v) })}
                />
                <button type="button" class="widget-botao-texto" disabled={ocupado} onClick={() => void remover(a)}>
                  {t('agenda.removerNome', { nome: a.nome })}
                </button>
              </div>
            ))}
          </div>
        </details>
      )}
    </div>
  );
}
