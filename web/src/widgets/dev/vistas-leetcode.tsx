// LeetCode's public profile: solved problems by difficulty, no key.
import { falhaDaLeitura, Ladrilho, LadrilhoContaEmAviso, MarcaServico, type PropsCompacto } from '../base';
import { usuarioLeetcodeValido, type LeituraLeetcode } from './logica';
import { t } from './textos';

export function CompactoLeetcode({ leitura, opcoes }: PropsCompacto) {
  const d = leitura.dados as LeituraLeetcode | null;
  if (!usuarioLeetcodeValido(opcoes.usuario)) {
    return (
      <Ladrilho
        className="dev dev-perfil"
        icone={<MarcaServico id="leetcode" icone="tarefa" />}
        rotulo="LeetCode"
        title={t('dev.definirPerfilAqui')}
        valor={<span class="dev-fraco">{t('dev.definirPerfil')}</span>}
      />
    );
  }
  if (leitura.erro && !d)
    return <LadrilhoContaEmAviso id="leetcode" nome="LeetCode" icone="tarefa" erro={falhaDaLeitura(leitura)} />;
  return (
    <Ladrilho
      className="dev"
      icone={<MarcaServico id="leetcode" icone="tarefa" />}
      rotulo={d?.usuario ?? 'LeetCode'}
      rotuloSoGrande
      valor={d ? t('dev.resolvidos', { n: d.total }) : <span class="dev-fraco">—</span>}
    />
  );
}
