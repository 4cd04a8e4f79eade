// The brilho family's panel views, loaded when a window first shows one.
import { useConsulta } from '../base';
import { textoDoBrilho } from './logica';
import { t } from './textos';
import { useDefinirBrilho, nome } from './vistas';

export function PainelBrilho() {
  const { valor, setValor, lido, atualizar } = useConsulta('brilho', {}, 3000);
  const definir = useDefinirBrilho(setValor, atualizar, false);
  if (!lido) return <p class="fraco brilho-painel">{t('comum.carregando')}</p>;
  if (valor === null) return <p class="fraco brilho-painel">{t('ferramentas.semBrilho')}</p>;
  return (
    <div class="brilho-painel">
      <span class="brilho-linha">
        {nome()} · {textoDoBrilho(valor)}
      </span>
      <input
        type="range"
        min={0}
        max={100}
        value={valor}
        aria-label={nome()}
        onInput={(e) => definir(Number(e.currentTarget.value))}
      />
    </div>
  );
}
