// The three GitHub widgets (notifications, reviews asked of the user, contributions), which share
// one read.
import { Icone, Ladrilho, abrirPaginaEFechar, baseServicoComChave, widgetComChave, type VisoesWidget } from '../base';
import { gradeDeContribuicoes, somaDaSemana, type LeituraGithub } from './logica';
import { t, tPlural } from './textos';
import { Botao, servicoGithub, textos } from './vistas';

const baseGithub = baseServicoComChave(servicoGithub);

export function Grade({ dias, semanas }: { dias: LeituraGithub['dias']; semanas: number }) {
  const g = gradeDeContribuicoes(dias, semanas);
  return (
    <span class="dev-grade" style={{ gridTemplateColumns: `repeat(${g.colunas}, auto)` }}>
      {g.celulas.map((c) => (
        <i
          key={c.data}
          class={c.opacidade === null ? undefined : 'com'}
          title={c.dica}
          style={c.opacidade === null ? undefined : { opacity: c.opacidade }}
        />
      ))}
    </span>
  );
}

export const githubAvisos: VisoesWidget = widgetComChave(servicoGithub, baseGithub, {
  id: 'github-avisos',
  nome: 'GitHub: avisos',
  ...textos('contas.detalhe.githubAvisos', 'contas.barra.githubAvisos'),
  ladrilho: (d) => (
    <Ladrilho
      className={d.avisos.length !== 0 ? 'dev com-avisos' : 'dev'}
      icone={<Icone nome="aviso" />}
      rotulo="GitHub"
      rotuloSoGrande
      valor={tPlural('dev.avisos', d.avisos.length)}
    />
  ),
  painel: (d) => (
    <div class="dev-painel">
      {d.avisos.length === 0 ? (
        <p class="dev-vazio">{t('dev.semAvisos')}</p>
      ) : (
        <ul class="dev-lista">
          {d.avisos.slice(0, 8).map((a, i) => (
            <li key={i}>
              <span>{a.titulo}</span>
              <small>{a.repo}</small>
            </li>
          ))}
        </ul>
      )}
      <button
        type="button"
        class="painel-botao painel-botao-secundario"
        onClick={() => void abrirPaginaEFechar('https://github.com/notifications')}
      >
        {t('dev.abrirAvisos')}
      </button>
    </div>
  ),
  copiar: (d) => String(d.avisos.length),
});

export const githubRevisoes: VisoesWidget = widgetComChave(servicoGithub, baseGithub, {
  id: 'github-revisoes',
  nome: 'GitHub: revisões pedidas',
  ...textos('contas.detalhe.githubRevisoes', 'contas.barra.githubRevisoes'),
  ladrilho: (d) => (
    <Ladrilho
      className="dev"
      icone={<Icone nome="tarefa" />}
      rotulo={t('dev.paraRevisar')}
      rotuloSoGrande
      valor={
        <span>
          {d.revisoes.total}
          {d.revisoes.itens[0] && <span class="dev-fraco"> {d.revisoes.itens[0].titulo}</span>}
        </span>
      }
    />
  ),
  painel: (d) => (
    <div class="dev-painel">
      {d.revisoes.itens.length === 0 ? (
        <p class="dev-vazio">{t('dev.semRevisoes')}</p>
      ) : (
        d.revisoes.itens.map((i) => <Botao key={i.url} titulo={i.titulo} subtitulo={i.repo} url={i.url} />)
      )}
    </div>
  ),
  copiar: (d) => String(d.revisoes.total),
});

export const githubContribuicoes: VisoesWidget = widgetComChave(servicoGithub, baseGithub, {
  id: 'github-contribuicoes',
  nome: 'GitHub: contribuições',
  ...textos('contas.detalhe.githubContribuicoes', 'contas.barra.githubContribuicoes'),
  ladrilho: (d) => (
    <Ladrilho
      className="dev dev-contribuicoes"
      title={tPlural('dev.noAno', d.totalAno)}
      manterDica
      invertido
      rotulo={t('dev.semana', { n: somaDaSemana(d.dias) })}
      rotuloSoGrande
      valor={<Grade dias={d.dias} semanas={14} />}
    />
  ),
  painel: (d) => (
    <div class="dev-painel">
      <section class="widget-cartao dev-cartao">
        <span class="dev-fraco">{t('dev.contribuicoes')}</span>
        <strong>{d.totalAno}</strong>
        <Grade dias={d.dias} semanas={26} />
        <small>{t('dev.ultimoAno')}</small>
      </section>
    </div>
  ),
  copiar: (d) => String(d.totalAno),
});
