// The contas-usuario family's options editor views, loaded when a window first shows one.
import { SecaoPainel, useOpcoes, type PropsOpcoes } from '../base';
import { opcoesInstagram } from './opcoes';
import { t } from './textos';

export function OpcoesInstagram(_: PropsOpcoes) {
  const { o, mudar } = useOpcoes(opcoesInstagram);
  return (
    <SecaoPainel titulo={t('menu.opcoes.conta')} className="ig-opcoes">
      <label class="ig-campo">
        <span>{t('negocios.usuario')}</span>
        <input
          value={o.usuario}
          placeholder={t('negocios.perfilExemplo')}
          spellcheck={false}
          onInput={(e) => void mudar({ usuario: e.currentTarget.value })}
        />
      </label>
    </SecaoPainel>
  );
}
