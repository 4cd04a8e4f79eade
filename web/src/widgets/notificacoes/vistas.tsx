// The notification tiles and panels: the access states and the latest notifications.
import {
  Icone,
  Ladrilho,
  LadrilhoIndisponivel,
  MarcaServico,
  nomeDoWidget,
  useConsulta,
  LadrilhoCarregando,
} from '../base';
import { contagem, type IdNotificacoes } from './logica';
import { t } from './textos';

const nomeDe = (id: IdNotificacoes) => nomeDoWidget({ id, nome: id === 'whatsapp' ? 'WhatsApp' : 'Notificações' });

function IconeDoTile({ id, cheio }: { id: IdNotificacoes; cheio: boolean }) {
  if (id === 'whatsapp') return <MarcaServico id="whatsapp" icone="conversa" tamanho={20} />;
  return <Icone nome={cheio ? 'sinoCheio' : 'sino'} />;
}

function CompactoNotificacoes({ id }: { id: IdNotificacoes }) {
  const { valor, falha } = useConsulta('notificacoes', { widget: id }, 10000);
  if (!valor) return <LadrilhoCarregando nome={id === 'whatsapp' ? 'conversa' : 'sino'} falha={falha} />;
  if (valor.estado === 'inativo') return null;
  if (valor.estado !== 'permitido') {
    return (
      <LadrilhoIndisponivel
        nome={id === 'whatsapp' ? 'conversa' : 'sino'}
        rotulo={nomeDe(id)}
        estado={t(valor.estado === 'indisponivel' ? 'notificacoes.soInstaladoCurto' : 'notificacoes.permitir')}
      />
    );
  }
  const c = contagem(valor.lista.length);
  return (
    <Ladrilho
      className="notificacoes"
      icone={<IconeDoTile id={id} cheio={valor.lista.length > 0} />}
      rotulo={nomeDe(id)}
      rotuloSoGrande
      valor={<span class={c.n === 0 ? 'valor fraco' : 'valor'}>{t(c.chave, { n: c.n })}</span>}
    />
  );
}

export const CompactoTodas = () => <CompactoNotificacoes id="notificacoes" />;
export const CompactoWhatsapp = () => <CompactoNotificacoes id="whatsapp" />;
