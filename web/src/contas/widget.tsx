// The factory that turns a key-based service into a bar widget: connect tile, warning tile or
// the widget's own tile; the key form, the failure block or the data in the panel; the account
// menu entries.
import type { ComponentChildren } from 'preact';
import { useState } from 'preact/hooks';
import type { Configuracao } from '../config/tipos';
import { Icone } from '../icones/Icone';
import { traduzir } from '../idioma';
import { Ladrilho, acoesDeConta, itemCopiar } from '../ladrilho';
import { useLeitura, type Leitura } from '../leitura/leitura';
import { falhaDaLeitura, textoDoErro } from '../leitura/erros';
import { registrarLog } from '../log';
import { CabecalhoPainel, MarcaServico } from '../painel';
import type { IdWidget } from '../registro/catalogo';
import { nomeDoWidget } from '../registro/funcoes';
import type { DefinicaoWidget, ItemMenu, VisoesWidget } from '../registro/tipos';
import {
  FormularioChave,
  avisarChaveMudou,
  baseServicoComChave,
  useChaveDoServico,
  type ServicoComChave,
} from './chave';
import type { Identidade } from './vistas';
import { apiSegredos } from './segredos';
import { t } from './textos';
import { FalhaConexao, LadrilhoConectar, LadrilhoContaEmAviso, RodapeConectado } from './vistas';

export interface LadoDoWidget<D> {
  id: IdWidget;
  nome: string;
  /** A function is read at each showing, in the language of the moment. */
  detalhe: string | (() => string);
  descricao?: ComponentChildren | (() => ComponentChildren);
  ladrilho: (dados: D, config: Configuracao) => ComponentChildren;
  painel?: (dados: D, config: Configuracao) => ComponentChildren;
  tamanhoPainel?: { largura?: number; altura?: number };
  copiar?: (dados: D) => string | null;
}

type Base<D> = ReturnType<typeof baseServicoComChave<D>>;

/** The reading runs only while a key is stored, or without one when the key is optional. */
export function useLeituraComChave<D>(
  base: Base<D>,
  config: Configuracao,
  chaveOpcional: boolean,
): { leitura: Leitura; conectado: boolean | null } {
  const conectado = useChaveDoServico(base.id);
  const leitura = useLeitura(base, config, conectado === true || (conectado === false && chaveOpcional));
  return { leitura, conectado };
}

/** What the views of one key-based widget share. */
interface WidgetDaChave<D> {
  servico: ServicoComChave<D>;
  base: Base<D>;
  w: LadoDoWidget<D>;
  opcional: boolean;
  nome: () => string;
}

function identidadeDe<D>({ servico, w }: WidgetDaChave<D>): Identidade {
  return {
    id: servico.id,
    nome: servico.nome,
    detalhe: typeof w.detalhe === 'function' ? w.detalhe() : w.detalhe,
    icone: servico.icone,
    descricao: typeof w.descricao === 'function' ? (w.descricao as () => ComponentChildren)() : w.descricao,
  };
}

function compactoComChave<D>({ servico, base, w, opcional, nome }: WidgetDaChave<D>) {
  return function Compacto({ config }: { config: Configuracao }) {
    const { leitura, conectado } = useLeituraComChave(base, config, opcional);
    // Until the keyring answers whether a key is stored: the service's mark, loading.
    if (conectado === null)
      return (
        <Ladrilho
          className="ladrilho-carregando"
          icone={<MarcaServico id={servico.id} icone={servico.icone} />}
          rotulo={servico.nome}
          valor="…"
          valorAcessivel={traduzir('comum.carregando')}
        />
      );
    if (!conectado && !opcional) return <LadrilhoConectar id={servico.id} nome={nome()} icone={servico.icone} />;
    if (leitura.erro)
      return (
        <LadrilhoContaEmAviso id={servico.id} nome={nome()} icone={servico.icone} erro={falhaDaLeitura(leitura)} />
      );
    if (leitura.dados !== null) return <>{w.ladrilho(leitura.dados as D, config)}</>;
    return <Ladrilho icone={<MarcaServico id={servico.id} icone={servico.icone} />} rotulo={servico.nome} valor="—" />;
  };
}

/** The connected panel's body: the failure block, or the widget's data once read. */
function CorpoConectado<D>(p: {
  w: LadoDoWidget<D>;
  servico: ServicoComChave<D>;
  leitura: Leitura;
  config: Configuracao;
  corrigir: () => void;
}) {
  const { leitura, servico, w } = p;
  if (leitura.erro)
    return (
      <FalhaConexao
        id={servico.id}
        nome={servico.nome}
        erro={falhaDaLeitura(leitura)}
        tentar={leitura.tentarDeNovo}
        corrigir={p.corrigir}
      />
    );
  if (!w.painel) return null;
  return leitura.dados !== null ? (
    <>{w.painel(leitura.dados as D, p.config)}</>
  ) : (
    <p class="servico-carregando">{traduzir('comum.carregando')}</p>
  );
}

function painelComChave<D>(c: WidgetDaChave<D>) {
  const { servico, base, w, opcional, nome } = c;
  return function Painel({ config }: { config: Configuracao }) {
    const { leitura, conectado } = useLeituraComChave(base, config, opcional);
    const [ajustes, setAjustes] = useState(false);
    const [erroDesligar, setErroDesligar] = useState<string | null>(null);
    if (conectado === null) return null;
    const desligar = async () => {
      await apiSegredos.apagar(servico.id, 'chave');
      setAjustes(false);
      await avisarChaveMudou(servico.id);
    };
    if ((!conectado && !opcional) || ajustes) {
      return (
        <div class="servico-painel" data-servico={servico.id}>
          <FormularioChave
            servico={servico}
            identidade={identidadeDe(c)}
            exemplo={w.id}
            ligado={conectado}
            // Without a stored key nothing was refused: a read that ran as the key went reads as no key.
            falha={conectado || opcional ? falhaDaLeitura(leitura) : null}
            ajustes={ajustes}
            desligar={desligar}
            concluir={() => {
              setAjustes(false);
              void avisarChaveMudou(servico.id);
            }}
            avisarFalha={() => void avisarChaveMudou(servico.id)}
          />
          {ajustes && (
            <button type="button" class="painel-botao painel-botao-sutil" onClick={() => setAjustes(false)}>
              {t('contas.fecharAjustes')}
            </button>
          )}
        </div>
      );
    }
    return (
      <div class="servico-painel" data-servico={servico.id}>
        <CabecalhoPainel titulo={nome()} icone={<MarcaServico id={servico.id} icone={servico.icone} />} />
        <CorpoConectado w={w} servico={servico} leitura={leitura} config={config} corrigir={() => setAjustes(true)} />
        {!leitura.erro && (
          <button
            type="button"
            class="painel-botao painel-botao-sutil servico-ajustes"
            onClick={() => setAjustes(true)}
          >
            <Icone nome="configuracoes" tamanho={14} />
            {t('contas.ajustes', { nome: servico.nome })}
          </button>
        )}
        {conectado && (
          <RodapeConectado
            desconectar={() => {
              setErroDesligar(null);
              desligar().catch((e: unknown) => {
                registrarLog(servico.id, 'aviso', `desconectar falhou: ${textoDoErro(e)}`);
                setErroDesligar(t('contas.falhaDesconectar'));
              });
            }}
          />
        )}
        {erroDesligar && (
          <p class="conexao-erro" role="alert">
            {erroDesligar}
          </p>
        )}
      </div>
    );
  };
}

export function widgetComChave<D>(servico: ServicoComChave<D>, base: Base<D>, w: LadoDoWidget<D>): VisoesWidget {
  const opcional = servico.chaveOpcional === true;
  const c: WidgetDaChave<D> = { servico, base, w, opcional, nome: () => nomeDoWidget({ id: w.id, nome: w.nome }) };

  function useAcoesMenu(config: Configuracao, def: DefinicaoWidget): ItemMenu[] {
    const { leitura, conectado } = useLeituraComChave(base, config, opcional);
    if (opcional && conectado === false) return acoesDeConta(true, def.id, { ...def, ...base }, config);
    const pagina = servico.paginaMenu ?? new URL(servico.pagina).origin + '/';
    const itens = acoesDeConta(conectado, def.id, { ...def, ...base }, config, pagina);
    if (w.copiar && conectado) itens.unshift(itemCopiar(leitura.dados === null ? null : w.copiar(leitura.dados as D)));
    return itens;
  }

  return {
    id: w.id,
    opcoesPadrao: {},
    marcaMenu: servico.id,
    Compacto: compactoComChave(c),
    Painel: painelComChave(c),
    useAcoesMenu,
    semCabecalho: true,
    tamanhoPainel: { largura: Math.max(500, w.tamanhoPainel?.largura ?? 0), altura: w.tamanhoPainel?.altura ?? 440 },
  };
}
