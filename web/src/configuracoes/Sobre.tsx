// The update notice above every tab, and the about and support section of the help tab.
import { useEffect, useState } from 'preact/hooks';
import { mensagemDe } from '../leitura/log';
import { nomeFabricante, nomeProduto, traduzir } from '../idioma';
import { invoke, listen, versaoApp } from '../ponte';
import { ItemConfig } from './controles';

export function AvisoAtualizacao() {
  const [versao, setVersao] = useState<string | null>(null);
  const [instalando, setInstalando] = useState(false);
  const [erro, setErro] = useState('');

  useEffect(() => {
    let vivo = true;
    let veioEvento = false;
    const parar = listen('atualizacao-disponivel', (v) => {
      veioEvento = true;
      setVersao(typeof v === 'string' ? v : null);
    });
    invoke('atualizacao_disponivel').then(
      (v) => {
        // An event that arrived first is newer than this answer.
        if (vivo && !veioEvento) setVersao(typeof v === 'string' ? v : null);
      },
      () => {},
    );
    return () => {
      vivo = false;
      parar();
    };
  }, []);

  if (!versao) return null;
  const instalar = () => {
    setInstalando(true);
    setErro('');
    invoke('instalar_atualizacao').catch((e) => {
      const t = mensagemDe(e);
      setInstalando(false);
      setErro(
        t === 'tela-cheia'
          ? traduzir('config.atualizacao.telaCheia')
          : t === 'ocupado'
            ? traduzir('config.atualizacao.instalando')
            : traduzir('config.atualizacao.falhou'),
      );
    });
  };
  return (
    <div class="cartao" aria-live="polite">
      <ItemConfig titulo={traduzir('config.atualizacao.disponivel', { versao })} descricao={erro || undefined}>
        <button type="button" class="principal" disabled={instalando} onClick={instalar}>
          {traduzir(instalando ? 'config.atualizacao.instalando' : 'config.atualizacao.instalar')}
        </button>
      </ItemConfig>
    </div>
  );
}

export function SobreSuporte() {
  const [ocupado, setOcupado] = useState(false);
  const [caminho, setCaminho] = useState<string | null>(null);
  const [erro, setErro] = useState('');
  const preparar = () => {
    setOcupado(true);
    setErro('');
    invoke('suporte_preparar').then(
      (c) => {
        setCaminho(String(c));
        setOcupado(false);
      },
      () => {
        setErro(traduzir('config.sobre.erroPreparar'));
        setOcupado(false);
      },
    );
  };
  return (
    <section>
      <h2>{traduzir('config.sobre.titulo')}</h2>
      <div class="cartao">
        <ItemConfig titulo={`${nomeProduto} ${versaoApp()}`} descricao={nomeFabricante} />
        <ItemConfig titulo={traduzir('config.sobre.suporte')} descricao={traduzir('config.sobre.suporteDescricao')}>
          <button type="button" disabled={ocupado} onClick={preparar}>
            {traduzir(ocupado ? 'config.sobre.preparando' : 'config.sobre.preparar')}
          </button>
        </ItemConfig>
        {caminho !== null && (
          <div class="bloco">
            <p>{traduzir('config.sobre.anexar')}</p>
            <code class="caminho">{caminho}</code>
            <div class="item-controle">
              <button
                type="button"
                disabled={ocupado}
                onClick={() => invoke('suporte_revelar', { caminho }).catch(() => setErro(traduzir('config.sobre.erroPasta')))}
              >
                {traduzir('config.sobre.abrirPasta')}
              </button>
              <button
                type="button"
                disabled={ocupado}
                onClick={() =>
                  invoke('suporte_escrever', {
                    assunto: traduzir('config.sobre.emailAssunto', { produto: nomeProduto }),
                    corpo: traduzir('config.sobre.emailCorpo', { produto: nomeProduto }),
                  }).catch(() => setErro(traduzir('config.sobre.erroEmail')))
                }
              >
                {traduzir('config.sobre.escrever')}
              </button>
            </div>
          </div>
        )}
        {erro && (
          <p role="alert" class="erro bloco">
            {erro}
          </p>
        )}
        <ItemConfig titulo={traduzir('config.sobre.sumiu')} descricao={traduzir('config.sobre.sumiuDescricao', { produto: nomeProduto })} />
        <ItemConfig titulo={traduzir('config.sobre.creditos')} descricao={traduzir('config.sobre.creditosDescricao')} />
      </div>
    </section>
  );
}
