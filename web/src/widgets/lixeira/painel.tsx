// The lixeira family's panel views, loaded when a window first shows one.
import { useState } from 'preact/hooks';
import {
  BotaoPainel,
  formatoAtual,
  acaoWindows,
  invoke,
  registrarFalha,
  useConsulta,
  type PropsCompacto,
} from '../base';
import { tamanhoDaLixeira } from './logica';
import { t, tPlural } from './textos';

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
