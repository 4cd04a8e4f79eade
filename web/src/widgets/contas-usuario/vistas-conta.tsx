// What a selling account's widgets share: the tile (a warning, the connect invitation or the
// day's figure) and the panel's frame around the day's figures.
import type { ComponentChildren, ComponentProps } from 'preact';
import {
  AjudaConta,
  CabecalhoPainel,
  FalhaOauth,
  FormularioOauth,
  Icone,
  Ladrilho,
  LadrilhoConectar,
  LadrilhoContaEmAviso,
  falhaDaLeitura,
  RodapeConectado,
  SecaoPainel,
  nomeDoWidget,
  useContaOauth,
  type PropsCompacto,
} from '../base';
import { t } from './textos';

/** The value keyed by its text: a new figure replays the change animation. */
const Mudou = ({ texto }: { texto: string }) => (
  <span class="mudou" key={texto}>
    {texto}
  </span>
);

interface TotalDoDia {
  conectada: boolean;
  parcial: boolean;
  total: number;
}

/** The tile of a selling account: a warning, the connect invitation, or the day's figure. */
export function compactoDaConta<D extends TotalDoDia>(o: {
  id: string;
  classe: string;
  icone: ComponentProps<typeof Icone>['nome'];
  servico: () => string;
  rotulo: () => string;
  titulo: () => string;
  valor: (d: D) => string;
}) {
  return function Compacto({ leitura }: PropsCompacto) {
    const d = leitura.dados as D | null;
    const servico = o.servico();
    if (leitura.erro)
      return <LadrilhoContaEmAviso id={o.id} nome={servico} icone={o.icone} erro={falhaDaLeitura(leitura)} />;
    if (d && !d.conectada) return <LadrilhoConectar id={o.id} nome={servico} icone={o.icone} />;
    return (
      <Ladrilho
        className={o.classe}
        icone={<Icone nome={o.icone} />}
        rotulo={o.rotulo()}
        rotuloSoGrande
        title={o.titulo()}
        valor={<Mudou texto={d ? o.valor(d) : '—'} />}
      />
    );
  };
}

type ContaOauth = ReturnType<typeof useContaOauth>;

interface Moldura {
  id: string;
  classe: string;
  icone: ComponentProps<typeof Icone>['nome'];
  servico: string;
  detalhe: string;
  descricao: string;
  rodape: string;
  c: ContaOauth;
  leitura: PropsCompacto['leitura'];
  /** The day's figures, once the read answered for a connected account. */
  conteudo: (() => ComponentChildren) | null;
}

/** The panel both services share: sign-in form, header, failure or loading, the day's figures, help and footer. */
export function PainelDaConta({
  id,
  classe,
  icone,
  servico,
  detalhe,
  descricao,
  rodape,
  c,
  leitura,
  conteudo,
}: Moldura) {
  if (c.conectada === null) return null;
  if (!c.conectada) {
    return (
      <div class={classe}>
        <FormularioOauth
          identidade={{ id, nome: servico, detalhe, icone, descricao }}
          exemplo={id}
          c={c}
          concluir={() => undefined}
        />
      </div>
    );
  }
  return (
    <div class={classe}>
      <CabecalhoPainel titulo={nomeDoWidget({ id, nome: servico })} icone={<Icone nome={icone} />} />
      {leitura.erro ? (
        <FalhaOauth
          id={id}
          nome={servico}
          erro={falhaDaLeitura(leitura)}
          c={c}
          carregando={leitura.carregando}
          tentar={leitura.tentarDeNovo}
        />
      ) : conteudo ? (
        <SecaoPainel>{conteudo()}</SecaoPainel>
      ) : (
        <p>{t('comum.carregando')}</p>
      )}
      <small class="fraco">{rodape}</small>
      <AjudaConta id={id} nome={servico} />
      <RodapeConectado ocupado={c.esperando} desconectar={() => void c.desconectar()} />
      {c.erro && !leitura.erro && (
        <p class="conexao-erro" role="alert">
          {c.erro}
        </p>
      )}
    </div>
  );
}
