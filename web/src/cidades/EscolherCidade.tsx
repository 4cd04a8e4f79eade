// The city picker: a live search over the city tables and the current city in words.
import { useEffect, useState } from 'preact/hooks';
import { idiomaAtual, traduzir } from '../idioma';
import { buscarCidades, descreverCidade, type CidadeEscolhida } from './busca';

export interface PropsEscolherCidade {
  cidade: Partial<CidadeEscolhida> | null | undefined;
  mudar: (cidade: CidadeEscolhida) => void;
}

interface Resposta {
  texto: string;
  resultados: CidadeEscolhida[] | null;
}

export function EscolherCidade({ cidade, mudar }: PropsEscolherCidade) {
  const idioma = idiomaAtual();
  const [texto, setTexto] = useState('');
  const [resposta, setResposta] = useState<Resposta | null>(null);

  useEffect(() => {
    // Only the answer for the text still typed counts; a late one is dropped.
    let atual = true;
    buscarCidades(texto, idioma).then(
      (lista) => atual && setResposta({ texto, resultados: lista }),
      () => atual && setResposta({ texto, resultados: null }),
    );
    return () => {
      atual = false;
    };
  }, [texto, idioma]);

  const mostrada = resposta && resposta.texto === texto ? resposta : null;
  const resultados = mostrada?.resultados ?? [];
  let nota = '';
  if (texto.trim().length >= 2 && resultados.length === 0) {
    if (!mostrada) nota = traduzir('comum.carregando');
    else if (mostrada.resultados === null) nota = traduzir('config.cidade.falha');
    else nota = traduzir('config.cidade.nenhuma');
  }

  return (
    <div class="cidade">
      <section>
        <label class="item">
          <span class="item-texto">
            <span class="item-titulo">{traduzir('config.cidade.titulo')}</span>
            <small>
              <b class="cidade-atual">{descreverCidade(cidade, idioma)}</b>
              <br />
              {traduzir('config.cidade.descricao')}
            </small>
          </span>
          <span class="item-controle cidade-campo">
            <input
              type="text"
              value={texto}
              placeholder={traduzir('config.cidade.trocar')}
              aria-label={traduzir('config.cidade.trocar')}
              spellcheck={false}
              autocomplete="off"
              onInput={(e) => setTexto(e.currentTarget.value)}
            />
          </span>
        </label>
      </section>
      {nota && (
        <p class="nota" role="status">
          {nota}
        </p>
      )}
      {resultados.length > 0 && (
        <ul class="resultados">
          {resultados.map((c, i) => (
            <li key={`${c.nome}|${c.uf ?? c.regiao ?? ''}|${c.pais ?? ''}|${i}`}>
              <button
                type="button"
                onClick={() => {
                  mudar(c);
                  setTexto('');
                }}
              >
                {descreverCidade(c, idioma)}
              </button>
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}
