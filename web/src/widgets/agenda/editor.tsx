// The agenda family's options editor views, loaded when a window first shows one.
import {
  LinhaInterruptor,
  LinhaPainel,
  ListaOpcoesPainel,
  SecaoPainel,
  nomeDaCidade,
  tabelaFusos,
  type PropsOpcoes,
} from '../base';
import { opcoesRelogio, type OpcoesRelogio } from './opcoes';
import { t } from './textos';
import { AvisosDaAgenda } from './painel-avisos';

interface PropsSecao {
  o: OpcoesRelogio;
  salvar: (m: Partial<OpcoesRelogio>) => void;
}

export function OpcoesRelogio({ opcoes, mudar }: PropsOpcoes) {
  const o = opcoesRelogio.ler(opcoes);
  const salvar = (m: Partial<OpcoesRelogio>) => mudar({ ...opcoes, ...m });
  return (
    <>
      <RelogioNaBarra o={o} salvar={salvar} />
      <OutrosFusos o={o} salvar={salvar} />
      <AvisosDaAgenda />
    </>
  );
}

/** What the clock shows on the bar: the date, the hour format and the seconds. */
function RelogioNaBarra({ o, salvar }: PropsSecao) {
  return (
    <SecaoPainel titulo={t('menu.opcoes.naBarra')} className="relogio-opcoes">
      <LinhaInterruptor
        titulo={t('relogio.mostrarData')}
        subtitulo={t('menu.opcoes.dataNaBarra')}
        ligado={o.mostrarData}
        mudar={(mostrarData) => salvar({ mostrarData })}
      />
      <LinhaPainel
        titulo={t('relogio.formato')}
        valor={
          <ListaOpcoesPainel
            valor={o.formato}
            rotulo={t('relogio.formato')}
            opcoes={[
              { valor: 'sistema', titulo: t('menu.opcoes.sistema') },
              { valor: '12h', titulo: t('menu.opcoes.12h') },
              { valor: '24h', titulo: t('menu.opcoes.24h') },
            ]}
            mudar={(formato) => salvar({ formato })}
          />
        }
      />
      <LinhaPainel
        titulo={t('relogio.segundos')}
        valor={
          <ListaOpcoesPainel
            valor={o.segundos}
            rotulo={t('relogio.segundos')}
            opcoes={[
              { valor: 'sistema', titulo: t('menu.opcoes.sistema') },
              { valor: 'sim', titulo: t('config.ligado') },
              { valor: 'nao', titulo: t('config.desligado') },
            ]}
            mudar={(segundos) => salvar({ segundos })}
          />
        }
      />
    </SecaoPainel>
  );
}

/** Up to three more cities, one more row than those chosen; the first one shows on the bar. */
function OutrosFusos({ o, salvar }: PropsSecao) {
  const linhas = Math.min(3, o.fusos.length + 1);
  return (
    <SecaoPainel titulo={t('relogio.outrosFusos')} className="relogio-opcoes">
      {Array.from({ length: linhas }, (_, i) => {
        const titulo = t('relogio.cidadeN', { n: i + 1 });
        const atual = o.fusos[i] ?? '';
        const livres = tabelaFusos.filter((l) => l.id === atual || !o.fusos.includes(l.id));
        return (
          <LinhaPainel
            key={i}
            titulo={titulo}
            subtitulo={i === 0 ? t('menu.opcoes.fusoNaBarra') : undefined}
            valor={
              <ListaOpcoesPainel
                valor={atual}
                rotulo={titulo}
                opcoes={[
                  { valor: '', titulo: t('relogio.semFuso') },
                  ...livres.map((l) => ({ valor: l.id, titulo: nomeDaCidade(l) })),
                ]}
                mudar={(v) => {
                  const fusos = [...o.fusos];
                  if (v) fusos[i] = v;
                  else fusos.splice(i, 1);
                  salvar({ fusos });
                }}
              />
            }
          />
        );
      })}
    </SecaoPainel>
  );
}
