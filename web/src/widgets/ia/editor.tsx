// The ia family's options editor views, loaded when a window first shows one.
import { useEffect, useState } from 'preact/hooks';
import {
  LinhaInterruptor,
  LinhaPainel,
  SecaoPainel,
  invoke,
  mensagemDe,
  registrarLog,
  type PropsOpcoes,
} from '../base';
import type { UsoIa } from './logica';
import { opcoesIaClaude } from './opcoes';
import { t } from './textos';

export function OpcoesClaude({ opcoes, mudar }: PropsOpcoes) {
  const { versao } = opcoesIaClaude.ler(opcoes);
  const [r, setR] = useState<UsoIa | null>(null);
  const [ligado, setLigado] = useState<boolean | null>(null);
  const [ocupado, setOcupado] = useState(false);
  const [falha, setFalha] = useState<string | null>(null);

  useEffect(() => {
    let atual = true;
    invoke('ia_uso', { servico: 'claude', forcar: false, parada: true }).then(
      (x) => {
        if (!atual) return;
        setR(x);
        setLigado(x.claudeLigado);
      },
      (e: unknown) => registrarLog('ia-claude', 'aviso', `opções: leitura falhou: ${mensagemDe(e)}`),
    );
    return () => {
      atual = false;
    };
  }, [versao]);

  const trocar = async (novo: boolean) => {
    setOcupado(true);
    setFalha(null);
    try {
      await invoke(novo ? 'ia_claude_ligar' : 'ia_claude_desligar');
      setLigado(novo);
      await mudar({ ...opcoes, versao: versao + 1 });
    } catch (e) {
      registrarLog('ia-claude', 'aviso', `opções: ${novo ? 'ligar' : 'desligar'} falhou: ${mensagemDe(e)}`);
      setFalha(mensagemDe(e));
    } finally {
      setOcupado(false);
    }
  };

  const instalado = r?.claudeInstalado ?? false;
  return (
    <SecaoPainel titulo={t('menu.opcoes.dados')} className="ia-opcoes">
      <LinhaInterruptor
        titulo={t('ia.linhaReserva')}
        subtitulo={t('menu.opcoes.claudeNaBarra')}
        ligado={ligado ?? false}
        disabled={ocupado || !instalado}
        mudar={(novo) => void trocar(novo)}
      />
      {falha !== null && <LinhaPainel className="ia-falha" role="alert" titulo={falha} />}
      <LinhaPainel
        titulo={t('menu.opcoes.claudeLocal')}
        subtitulo={t('ia.notaClaude')}
        valor={r === null ? t('comum.carregando') : instalado ? t('ia.encontrado') : t('ia.naoEncontradoCurto')}
      />
    </SecaoPainel>
  );
}
