// The update notice above every tab, and the about and support section of the help tab.
import { useEffect, useState } from 'preact/hooks';
import { nomeFabricante, nomeProduto, traduzir, type ChaveTexto } from '../idioma';
import { mensagemDe, registrarLog } from '../log';
import { t } from './textos';
import { invoke, listen, tipoDoComando, versaoApp } from '../ponte';
import { ItemConfig } from './controles';

/** The installer's refusal as the notice words it, by its kind: a window in full screen puts the
 *  installation off, another installation already running keeps this one out. */
export function chaveDoErroDeInstalacao(erro: unknown): ChaveTexto {
  switch (tipoDoComando(erro)) {
    case 'adiado':
      return 'config.atualizacao.telaCheia';
    case 'ocupado':
      return 'config.atualizacao.instalando';
    default:
      return 'config.atualizacao.falhou';
  }
}

function versaoDe(v: unknown): string | null {
  return typeof v === 'string' && v !== '' ? v : null;
}

/** Only a copy the installer put in place looks for releases, so a notice always has an installer to run. */
export function AvisoAtualizacao() {
  const [versao, setVersao] = useState<string | null>(null);
  const [instalando, setInstalando] = useState(false);
  const [erro, setErro] = useState<ChaveTexto | null>(null);

  useEffect(() => {
    let vivo = true;
    let veioEvento = false;
    const parar = listen('atualizacao-disponivel', (v) => {
      veioEvento = true;
      if (vivo) setVersao(versaoDe(v));
    });
    // Asked once listening, so a release found meanwhile can't be missed; a
    // fresher event wins over this answer.
    invoke('atualizacao_disponivel').then(
      (v) => {
        if (vivo && !veioEvento) setVersao(versaoDe(v));
      },
      (e) => registrarLog('atualizacao', 'aviso', `atualizacao_disponivel falhou: ${mensagemDe(e)}`),
    );
    return () => {
      vivo = false;
      parar();
    };
  }, []);

  if (!versao) return null;
  const instalar = () => {
    setInstalando(true);
    setErro(null);
    // Success ends the program, so only a refusal has something to show.
    invoke('instalar_atualizacao').then(
      () => setInstalando(false),
      (e: unknown) => {
        registrarLog('atualizacao', 'aviso', `instalar_atualizacao: ${mensagemDe(e)}`);
        setErro(chaveDoErroDeInstalacao(e));
        setInstalando(false);
      },
    );
  };
  return (
    <section>
      <div class="cartao" aria-live="polite">
        <ItemConfig
          titulo={traduzir('config.atualizacao.disponivel', { versao })}
          descricao={erro ? traduzir(erro) : undefined}
        >
          <button type="button" class="principal" disabled={instalando} onClick={instalar}>
            {traduzir(instalando ? 'config.atualizacao.instalando' : 'config.atualizacao.instalar')}
          </button>
        </ItemConfig>
      </div>
    </section>
  );
}

/** The support bundle: preparing it, showing its folder and writing the message it goes with. */
function usePacoteDeSuporte() {
  const [ocupado, setOcupado] = useState(false);
  const [caminho, setCaminho] = useState('');
  const [erro, setErro] = useState<ChaveTexto | null>(null);

  const preparar = () => {
    setOcupado(true);
    setErro(null);
    invoke('suporte_preparar').then(
      (c) => {
        setCaminho(String(c));
        setOcupado(false);
      },
      (e: unknown) => {
        registrarLog('suporte', 'aviso', `suporte_preparar: ${mensagemDe(e)}`);
        setErro('config.sobre.erroPreparar');
        setOcupado(false);
      },
    );
  };
  const revelar = () => {
    setErro(null);
    invoke('suporte_revelar', { caminho }).catch((e: unknown) => {
      registrarLog('suporte', 'aviso', `suporte_revelar: ${mensagemDe(e)}`);
      setErro('config.sobre.erroPasta');
    });
  };
  const escrever = () => {
    setErro(null);
    invoke('suporte_escrever', {
      assunto: traduzir('config.sobre.emailAssunto', { produto: nomeProduto }),
      corpo: traduzir('config.sobre.emailCorpo'),
    }).catch((e: unknown) => {
      registrarLog('suporte', 'aviso', `suporte_escrever: ${mensagemDe(e)}`);
      setErro('config.sobre.erroEmail');
    });
  };
  return { ocupado, caminho, erro, preparar, revelar, escrever };
}

export function SobreSuporte() {
  const [versao] = useState(versaoApp);
  const { ocupado, caminho, erro, preparar, revelar, escrever } = usePacoteDeSuporte();
  return (
    <section>
      <h2>{traduzir('config.sobre.titulo')}</h2>
      <div class="cartao">
        <ItemConfig titulo={`${nomeProduto} ${versao}`} descricao={nomeFabricante} />
        <ItemConfig titulo={traduzir('config.sobre.suporte')} descricao={t('config.sobre.suporteDescricao')}>
          <button type="button" class="diagnostico-preparar" disabled={ocupado} onClick={preparar}>
            {traduzir(ocupado ? 'config.sobre.preparando' : 'config.sobre.preparar')}
          </button>
        </ItemConfig>
        {(caminho !== '' || erro) && (
          <div class="bloco">
            {caminho !== '' && (
              <>
                <p role="status">{traduzir('config.sobre.anexar')}</p>
                <small class="diagnostico-caminho">{caminho}</small>
                <div class="diagnostico-acoes">
                  <button type="button" disabled={ocupado} onClick={revelar}>
                    {traduzir('config.sobre.abrirPasta')}
                  </button>
                  <button type="button" disabled={ocupado} onClick={escrever}>
                    {traduzir('config.sobre.escrever')}
                  </button>
                </div>
              </>
            )}
            {erro && (
              <p class="erro" role="alert">
                {traduzir(erro)}
              </p>
            )}
          </div>
        )}
        <ItemConfig
          titulo={traduzir('config.sobre.atualizacoes')}
          descricao={traduzir('config.sobre.atualizacoesDescricao', { produto: nomeProduto })}
        />
        <ItemConfig
          titulo={traduzir('config.sobre.sumiu')}
          descricao={traduzir('config.sobre.sumiuDescricao', { produto: nomeProduto })}
        />
        <ItemConfig titulo={traduzir('config.sobre.creditos')} descricao={traduzir('config.sobre.creditosDescricao')} />
      </div>
    </section>
  );
}
