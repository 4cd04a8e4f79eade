// The receitas family's panel views, loaded when a window first shows one.
import { useState } from 'preact/hooks';
import { CabecalhoPainel, FalhaConexao, Icone, emit, falhaDaLeitura, registrarFalha, type Configuracao } from '../base';
import { formatoDeMoeda } from './logica';
import { idsReceita, type IdReceita } from './logica-servicos';
import { t } from './textos';
import { servicosReceita, CartaoReceita } from './vistas';
import { useTotal, nomeTotal } from './vistas-total';

/** Reopens this tile's panel showing the chosen revenue widget's panel. */
const abrirServico = (id: IdReceita) =>
  void emit('painel-do-menu-widget', { id: 'receita-total', painel: `receita-${id}` }).catch(
    registrarFalha('receita-total', 'abrir painel do serviço'),
  );

function Conectar() {
  const [escolhido, setEscolhido] = useState<IdReceita>('stripe');
  return (
    <div class="receita-conectar">
      <p>{t('negocios.nenhumServico')}</p>
      <label>
        <span>{t('negocios.servicoReceita')}</span>
        <select value={escolhido} onChange={(ev) => setEscolhido(ev.currentTarget.value as IdReceita)}>
          {idsReceita.map((id) => (
            <option key={id} value={id}>
              {servicosReceita[id].nome}
            </option>
          ))}
        </select>
      </label>
      <button type="button" class="painel-botao painel-botao-primario" onClick={() => abrirServico(escolhido)}>
        {t('contas.conectar')}
      </button>
    </div>
  );
}

export function PainelTotal({ config }: { config: Configuracao }) {
  const e = useTotal(config);
  const pronto = e.servicos.every((s) => s.conectado !== null);
  return (
    <div class="receita-painel receita-total">
      <CabecalhoPainel titulo={nomeTotal()} icone={<Icone nome="carteira" />} />
      {!pronto ? null : !e.algumConectado ? (
        <Conectar />
      ) : (
        <>
          {e.falhas.map((f) => (
            <FalhaConexao
              key={f.id}
              id={f.id}
              nome={servicosReceita[f.id].nome}
              erro={falhaDaLeitura(f.leitura)}
              tentar={f.leitura.tentarDeNovo}
              corrigir={() => abrirServico(f.id)}
            />
          ))}
          {e.total ? (
            <>
              <CartaoReceita resumo={e.total} />
              <ul class="receita-partes">
                {e.partes.map((p) => (
                  <li key={p.id}>
                    <span>{servicosReceita[p.id as IdReceita].nome}</span>
                    <span>{formatoDeMoeda(p.resumo.hoje, p.resumo.moeda, 2)}</span>
                  </li>
                ))}
              </ul>
              <small class="receita-rodape">{t('negocios.totalRodape')}</small>
            </>
          ) : e.falhas.length === 0 ? (
            <p class="receita-indisponivel">{t('negocios.receitaIndisponivel')}</p>
          ) : null}
        </>
      )}
    </div>
  );
}
