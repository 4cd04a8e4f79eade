// The contas-usuario family's panel views, loaded when a window first shows one.
import { ConectorPerfil, falhaDaLeitura, LinhaPainel, SecaoPainel, type PropsCompacto } from '../base';
import { perfilValido, type PerfilInstagram } from './logica';
import { t } from './textos';

// ---- Instagram: a public profile, nothing secret

const identidadeInstagram = () => ({
  id: 'instagram',
  nome: 'Instagram',
  detalhe: t('contas.detalhe.instagram'),
  icone: 'camera' as const,
});

export function PainelInstagram({ leitura, opcoes }: PropsCompacto) {
  const d = leitura.dados as PerfilInstagram | null;
  return (
    <div class="ig-painel">
      <ConectorPerfil
        identidade={identidadeInstagram()}
        exemplo="instagram"
        usuario={opcoes.usuario}
        validar={perfilValido}
        rotulo={t('negocios.usuario')}
        dica={t('contas.dica.instagram')}
        falha={falhaDaLeitura(leitura)}
        tentar={leitura.tentarDeNovo}
        carregando={leitura.carregando}
      >
        <SecaoPainel>
          <LinhaPainel titulo={t('negocios.seguidoresRotulo')} valor={d?.seguidores || '—'} />
          <LinhaPainel titulo={t('negocios.posts')} valor={d?.posts || '—'} />
        </SecaoPainel>
      </ConectorPerfil>
    </div>
  );
}
