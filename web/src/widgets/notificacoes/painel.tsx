// The notificacoes family's panel views, loaded when a window first shows one.
import { useState } from 'preact/hooks';
import { MarcaServico, formatarHora, invoke, registrarFalha, useConsulta } from '../base';
import { detalheDaNotificacao, type EstadoNotificacoes, type IdNotificacoes } from './logica';
import { t } from './textos';

function PainelNotificacoes({ id }: { id: IdNotificacoes }) {
  const consulta = useConsulta('notificacoes', { widget: id }, 5000);
  const [pedido, setPedido] = useState<EstadoNotificacoes | null>(null);
  const e = pedido ?? consulta.valor;
  if (!e) return <p class="notificacoes-painel painel-carregando">{t('comum.carregando')}</p>;
  if (e.estado === 'inativo') return null;
  const pedir = () =>
    invoke('notificacoes', { widget: id, pedir: true }).then(
      (r) => {
        setPedido(null);
        consulta.setValor(r);
      },
      registrarFalha('notificacoes', 'pedir acesso às notificações'),
    );
  return (
    <div class="notificacoes-painel">
      {e.estado === 'indisponivel' && <p class="notificacoes-aviso">{t('notificacoes.soInstalado')}</p>}
      {e.estado === 'negado' && <p class="notificacoes-aviso">{t('notificacoes.negado')}</p>}
      {e.estado === 'pendente' && (
        <div class="widget-cartao notificacoes-pedir">
          <p>{t('notificacoes.explica')}</p>
          <button type="button" class="painel-botao-primario" onClick={() => void pedir()}>
            {t('notificacoes.permitir')}
          </button>
        </div>
      )}
      {e.estado === 'permitido' && e.lista.length === 0 && id === 'notificacoes' && (
        <p class="notificacoes-vazio">{t('notificacoes.nenhuma')}</p>
      )}
      {e.estado === 'permitido' && e.lista.length === 0 && id === 'whatsapp' && (
        <div class="notificacoes-vazio notificacoes-vazio-marca">
          <MarcaServico id="whatsapp" icone="conversa" tamanho={32} />
          <strong>{t('notificacoes.nadaNovo')}</strong>
        </div>
      )}
      {e.estado === 'permitido' && e.lista.length > 0 && (
        <ul class="notificacoes-lista">
          {e.lista.map((n, i) => (
            <li key={i} class="notificacoes-item">
              <span class="notificacoes-titulo">{n.titulo || n.app}</span>
              <small class="notificacoes-detalhe">{detalheDaNotificacao(n, formatarHora(n.quando))}</small>
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}
export const PainelTodas = () => <PainelNotificacoes id="notificacoes" />;
export const PainelWhatsapp = () => <PainelNotificacoes id="whatsapp" />;
