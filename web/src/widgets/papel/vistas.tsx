// The wallpaper widget on the service-connector frame: the photo search of the photo service, the
// tile with the number of photos and the panel with their previews and the one applied.
import { useEffect, useState } from 'preact/hooks';
import {
  Icone,
  Ladrilho,
  baseServicoComChave,
  invoke,
  mensagemDe,
  registrarFalha,
  widgetComChave,
  type ContextoBusca,
  type ServicoComChave,
} from '../base';
import { fotosDoServico, urlDaBusca, urlDoPerfil, type Foto } from './logica';
import { t, tPlural } from './textos';

/** The connector's id: the key, the options and the allowed hosts are kept under it. */
export const idConector = 'unsplash';

export interface FotosDoPapel {
  fotos: Foto[];
}

function lerPeloConector(url: string, validadeSeg: number) {
  return invoke('widget_http', { widget: idConector, url, validadeSeg, segredo: 'chave' });
}

export async function buscarFotos(ctx: ContextoBusca): Promise<FotosDoPapel> {
  const tema = typeof ctx.opcoes.tema === 'string' ? ctx.opcoes.tema : '';
  return { fotos: fotosDoServico(await ctx.json(urlDaBusca(tema), { validadeSeg: 3600, segredo: 'chave' })) };
}

/** The photo service as a key connector; its texts are read when shown, so they follow the language. */
export const conectorPapel: ServicoComChave<FotosDoPapel> = {
  id: idConector,
  nome: 'Unsplash',
  icone: 'areaDeTrabalho',
  get ajuda() {
    return t('papel.ajuda');
  },
  pagina: 'https://unsplash.com/developers',
  paginaMenu: 'https://unsplash.com/',
  get campos() {
    return [{ chave: 'tema', rotulo: t('papel.tema'), dica: t('papel.temaDica'), opcional: true }];
  },
  opcoesPadrao: { tema: 'natureza' },
  intervaloSeg: 3600,
  buscar: buscarFotos,
};

export function LadrilhoPapel({ fotos }: FotosDoPapel) {
  return (
    <Ladrilho
      className="papel"
      icone={<Icone nome="areaDeTrabalho" />}
      rotulo="Unsplash"
      valor={tPlural('papel.fotos', fotos.length)}
    />
  );
}

function Miniatura({ foto }: { foto: Foto }) {
  const [src, setSrc] = useState<string | null>(null);
  useEffect(() => {
    let atual = true;
    setSrc(null);
    if (foto.miniatura === '') return;
    invoke('papel_miniatura', { url: foto.miniatura }).then(
      (d) => {
        if (atual) setSrc(d);
      },
      registrarFalha('papel', 'miniatura'),
    );
    return () => {
      atual = false;
    };
  }, [foto.miniatura]);
  if (!src) return <span class="papel-vazio" />;
  return <img src={src} alt={foto.descricao || t('a11y.fotoPapel', { autor: foto.autor })} />;
}

export function PainelPapel({ fotos }: FotosDoPapel) {
  const [status, setStatus] = useState<string | null>(null);
  const [aplicada, setAplicada] = useState<Foto | null>(null);
  const aplicar = (f: Foto) => {
    setStatus(t('papel.aplicando'));
    // The service counts downloads through this notice; a failed one doesn't stop the photo.
    if (f.download !== '') lerPeloConector(f.download, 1).catch(registrarFalha('papel', 'aviso de download'));
    invoke('papel_aplicar', { url: f.grande }).then(
      () => {
        setStatus(t('papel.pronto'));
        setAplicada(f);
      },
      (e: unknown) => {
        registrarFalha('papel', 'papel_aplicar')(e);
        setStatus(mensagemDe(e));
      },
    );
  };
  const creditar = (f: Foto) =>
    invoke('abrir_pagina', { url: urlDoPerfil(f.perfil) })
      .then(() => invoke('fechar_painel', {}))
      .catch(registrarFalha('papel', 'abrir o perfil do autor'));
  return (
    <div class="papel-painel">
      <div class="papel-grade">
        {fotos.map((f) => {
          const titulo = t('papel.usar', { autor: f.autor });
          const desc = f.descricao.trim();
          return (
            <button
              key={f.id}
              type="button"
              class="papel-foto"
              title={titulo}
              aria-label={desc !== '' ? t('a11y.nomeValor', { nome: titulo, valor: desc }) : titulo}
              onClick={() => aplicar(f)}
            >
              <Miniatura foto={f} />
            </button>
          );
        })}
      </div>
      {status !== null && (
        <p class="papel-status" role="status">
          {status}
        </p>
      )}
      {aplicada && (
        <button type="button" class="widget-botao-texto papel-credito" onClick={() => void creditar(aplicada)}>
          {t('papel.credito', { autor: aplicada.autor })}
        </button>
      )}
    </div>
  );
}

/** The widget's views: the frame's connect, error and data tiles, key form and connected panel. */
export const visoesPapel = widgetComChave(conectorPapel, baseServicoComChave(conectorPapel), {
  id: 'papel-de-parede',
  nome: 'Papel de parede',
  get detalhe() {
    return t('contas.detalhe.unsplash');
  },
  ladrilho: (d) => <LadrilhoPapel fotos={d.fotos} />,
  painel: (d) => <PainelPapel fotos={d.fotos} />,
  tamanhoPainel: { largura: 420, altura: 420 },
});
