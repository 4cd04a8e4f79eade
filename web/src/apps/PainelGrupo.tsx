// A group's panel: its name, editable, and its members, each of which can be activated.
import { useMemo, useState } from 'preact/hooks';
import type { Configuracao } from '../config/tipos';
import type { SalvarConfig } from '../config/useConfig';
import { falhaJaRegistrada } from '../config/loja';
import { Icone } from '../icones/Icone';
import { agirEFechar } from '../ladrilho/menu';
import { registrarFalha } from '../log';
import { acionarPeca } from './acoes';
import { montarEntradas } from './modelo';
import { t } from './textos';
import { useEstadoBarra } from './useEstadoBarra';
import './paineis-app.css';

export function PainelGrupo({ grupo, config, salvar }: { grupo: string; config: Configuracao; salvar: SalvarConfig }) {
  const estado = useEstadoBarra();
  const c = config;
  const entrada = useMemo(
    () => montarEntradas(c, estado).entradas.find((e) => e.tipo === 'grupo' && e.id === grupo),
    [c, estado, grupo],
  );
  const registro = (c.gruposApps ?? []).find((g) => g.id === grupo);
  const [nome, setNome] = useState<string | null>(null);
  const mostrado = nome ?? registro?.nome ?? '';

  const gravarNome = () => {
    if (nome === null || !registro || nome === registro.nome) return;
    const gruposApps = (c.gruposApps ?? []).map((g) => (g.id === grupo ? { ...g, nome } : g));
    salvar({ ...c, gruposApps }).catch(falhaJaRegistrada);
  };
  const membros = entrada && entrada.tipo === 'grupo' ? entrada.membros : [];

  return (
    <div class="painel-grupo">
      <input
        type="text"
        aria-label={t('apps.nomeDoGrupo')}
        value={mostrado}
        onInput={(e) => setNome(e.currentTarget.value)}
        onBlur={gravarNome}
        onKeyDown={(e) => {
          if (e.key === 'Enter') gravarNome();
        }}
      />
      <ul>
        {membros.map((p) => (
          <li key={p.chave}>
            <button
              type="button"
              data-app={p.chave}
              onClick={() => void agirEFechar(() => acionarPeca(p).catch(registrarFalha('apps', 'acionar')))}
            >
              {p.icone ? <img src={p.icone} width={24} height={24} alt="" /> : <Icone nome="appsCheios" tamanho={24} />}
              <span class="menu-app-nome">{p.nome}</span>
            </button>
          </li>
        ))}
      </ul>
    </div>
  );
}
