// The dev family's options editor views, loaded when a window first shows one.
import { useOpcoesWidget, type PropsOpcoes } from '../base';
import { t } from './textos';

export function OpcoesLeetcode(_: PropsOpcoes) {
  const { o, mudarDepois } = useOpcoesWidget('leetcode', { usuario: '' });
  return (
    <section class="dev-opcoes">
      <h3>{t('menu.opcoes.conta')}</h3>
      <label>
        <span>{t('dev.leetcodeUsuario')}</span>
        <input
          type="text"
          spellcheck={false}
          placeholder={t('dev.dicaLeetcode')}
          value={typeof o.usuario === 'string' ? o.usuario : ''}
          onInput={(e) => mudarDepois({ usuario: e.currentTarget.value })}
        />
      </label>
    </section>
  );
}
