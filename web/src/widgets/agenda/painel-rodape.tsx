// The calendar panel's footer: the clock's other cities, the Mercado Pago sign-in notice, the
// read's failures and the note that older data are shown.
import { cidadeDoFuso, lerOpcoes, nomeDaCidade, pulsoDoRelogio, type Configuracao, type Leitura } from '../base';
import { horaDoRelogio, relogioMostraSegundos } from './logica';
import { textosDaFalha, tipoConhecido } from './logica-editor';
import type { LeituraAgenda } from './logica-leitura';
import { diferencaDeFuso, textoDaDiferenca } from './logica-painel';
import { opcoesRelogio, type OpcoesRelogio } from './opcoes';
import { t } from './textos';

function OutrosFusos({ o }: { o: OpcoesRelogio }) {
  // Seconds tick only when the clock shows them; minutes are enough otherwise.
  const agora = pulsoDoRelogio(relogioMostraSegundos(o) ? 1000 : 60_000).getTime();
  return (
    <section class="cal-fusos" aria-label={t('relogio.outrosFusos')}>
      <h3>{t('relogio.outrosFusos')}</h3>
      <ul>
        {o.fusos.slice(0, 3).map((id) => {
          const c = cidadeDoFuso(id);
          return (
            <li key={id}>
              <span class="cal-fuso-nome">{nomeDaCidade(c)}</span>
              <b class="cal-fuso-hora">{horaDoRelogio(agora, o, c.fuso)}</b>
              <small class="cal-fuso-diferenca">{textoDaDiferenca(diferencaDeFuso(c.fuso, agora))}</small>
            </li>
          );
        })}
      </ul>
    </section>
  );
}

export function RodapeCalendario({
  config,
  leitura,
  avisoLogin,
}: {
  config: Configuracao;
  leitura: Leitura;
  avisoLogin: string | null;
}) {
  const o = lerOpcoes(opcoesRelogio, config);
  const dados = leitura.dados as LeituraAgenda | null;
  const longo = (erro: string) => t(textosDaFalha[tipoConhecido(erro)][1]);
  const falhas = leitura.erro
    ? [longo(leitura.erro)]
    : (dados?.falhas ?? []).map((f) => t('calendario.erroLerUma', { nome: f.nome, erro: longo(f.erro) }));
  const anteriores = (leitura.erro !== null || leitura.antigo) && dados?.conectada === true;
  if (!o.fusos.length && !avisoLogin && !falhas.length && !anteriores) return null;
  return (
    <footer class="cal-rodape">
      {o.fusos.length > 0 && <OutrosFusos o={o} />}
      {avisoLogin && <p class="cal-aviso">{avisoLogin}</p>}
      {falhas.map((f, i) => (
        <p key={i} class="cal-falha">
          {f}
        </p>
      ))}
      {anteriores && <p class="cal-anteriores">{t('calendario.dadosAnteriores')}</p>}
    </footer>
  );
}
