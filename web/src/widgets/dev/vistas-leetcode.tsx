// LeetCode's public profile: solved problems by difficulty, no key.
import {
  ConectorPerfil,
  Ladrilho,
  LadrilhoContaEmAviso,
  MarcaServico,
  useOpcoesWidget,
  type PropsCompacto,
  type PropsOpcoes,
  type PropsPainel,
} from '../base';
import { usuarioLeetcodeValido, type LeituraLeetcode } from './logica';
import { t } from './textos';

const identidade = () => ({
  id: 'leetcode',
  nome: 'LeetCode',
  detalhe: t('contas.detalhe.leetcode'),
  icone: 'tarefa' as const,
});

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
    return <LadrilhoContaEmAviso id="leetcode" nome="LeetCode" icone="tarefa" erro={leitura.erro} />;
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
        falha={leitura.erro}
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
