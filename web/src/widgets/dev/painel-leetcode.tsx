// The dev family's panel views, loaded when a window first shows one.
import { ConectorPerfil, falhaDaLeitura, type PropsPainel } from '../base';
import { usuarioLeetcodeValido, type LeituraLeetcode } from './logica';
import { t } from './textos';

const identidade = () => ({
  id: 'leetcode',
  nome: 'LeetCode',
  detalhe: t('contas.detalhe.leetcode'),
  icone: 'tarefa' as const,
});

export function PainelLeetcode({ leitura, opcoes }: PropsPainel) {
  const d = leitura.dados as LeituraLeetcode | null;
  return (
    <div class="dev-painel">
      <ConectorPerfil
        identidade={identidade()}
        exemplo="leetcode"
        usuario={opcoes.usuario}
        validar={usuarioLeetcodeValido}
        rotulo={t('dev.leetcodeUsuario')}
        dica={t('dev.dicaLeetcode')}
        falha={falhaDaLeitura(leitura)}
        tentar={leitura.tentarDeNovo}
        carregando={leitura.carregando}
      >
        {d ? (
          <ul class="dev-lista">
            <li>
              <span>{t('dev.facil')}</span>
              <strong>{d.facil}</strong>
            </li>
            <li>
              <span>{t('dev.medio')}</span>
              <strong>{d.medio}</strong>
            </li>
            <li>
              <span>{t('dev.dificil')}</span>
              <strong>{d.dificil}</strong>
            </li>
          </ul>
        ) : (
          <p class="dev-vazio">{t('comum.carregando')}</p>
        )}
      </ConectorPerfil>
    </div>
  );
}
