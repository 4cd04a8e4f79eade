// The Trash tile and its panel with the two-step emptying.
import { useState } from 'preact/hooks';
import {
  BotaoPainel,
  Icone,
  Ladrilho,
  formatoAtual,
  acaoWindows,
  invoke,
  nomeDoWidget,
  registrarFalha,
  useConsulta,
  type PropsCompacto,
  LadrilhoCarregando,
  LadrilhoIndisponivel,
} from '../base';
import { tamanhoDaLixeira } from './logica';
import { t, tPlural } from './textos';

const nome = () => nomeDoWidget({ id: 'lixeira', nome: 'Lixeira' });

export function CompactoLixeira(_: PropsCompacto) {
  const { valor, lido, falha } = useConsulta('lixeira', {}, 15000);
  if (!lido) return <LadrilhoCarregando nome="lixeira" falha={falha} />;
  // The back end answers null when it could not read the trash (and logs why).
  if (!valor) return <LadrilhoIndisponivel nome="lixeira" rotulo={nome()} estado={t('comum.semLeitura')} />;
  return (
    <Ladrilho
      className="pc-lixeira"
      icone={<Icone nome="lixeira" />}
      rotulo={nome()}
      rotuloSoGrande
      valor={valor.itens !== 0 ? tamanhoDaLixeira(valor.bytes, formatoAtual()) : t('computador.vazia')}
    />
  );
}

export function PainelLixeira(_: PropsCompacto) {
  const c = useConsulta('lixeira', {}, 5000);
  const [confirmando, setConfirmando] = useState(false);
  if (!c.valor) return <div class="lixeira-painel">{t('comum.carregando')}</div>;
  const { itens, bytes } = c.valor;
  const esvaziar = () => {
    setConfirmando(false);
    invoke('lixeira', { esvaziar: true })
      .then((r) => {
        if (r) c.setValor(r);
      })
      .catch(registrarFalha('lixeira', 'esvaziar'));
  };
  return (
    <div class="lixeira-painel">
      <div class="widget-cartao">
        <b>{tPlural('computador.itens', itens)}</b> · {tamanhoDaLixeira(bytes, formatoAtual())}
      </div>
      <div class="lixeira-botoes">
        {confirmando ? (
          <>
            <BotaoPainel tipo="primario" className="perigo" onClick={esvaziar}>
              {tPlural('computador.apagarItens', itens)}
            </BotaoPainel>
            <BotaoPainel onClick={() => setConfirmando(false)}>{t('computador.cancelar')}</BotaoPainel>
          </>
        ) : (
          <>
            <BotaoPainel onClick={() => void acaoWindows('lixeira').catch(registrarFalha('lixeira', 'abrir'))}>
              {t('computador.abrirLixeira')}
            </BotaoPainel>
            <button
              type="button"
              class="painel-botao painel-botao-primario perigo"
              disabled={itens === 0}
              onClick={() => setConfirmando(true)}
            >
              {t('computador.esvaziar')}
            </button>
          </>
        )}
      </div>
    </div>
  );
}
