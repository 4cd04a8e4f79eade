// Texts of the notification widgets (pt-BR master and English).
import { criarTradutor, doSistema } from '../base';

export const pt = {
  'notificacoes.soInstalado': doSistema('notificacoes.soInstalado', 'pt'),
  'notificacoes.negado': 'O acesso às notificações está negado. Libere em Configurações → Privacidade → Notificações.',
  'notificacoes.explica': doSistema('notificacoes.explica', 'pt'),
  'notificacoes.permitir': 'Permitir',
  'notificacoes.nenhuma': 'Nenhuma notificação.',
  'notificacoes.nadaNovo': 'Nada novo',
  'notificacoes.umAviso': '1 aviso',
  'notificacoes.avisos': '{n} avisos',
  'menu.widget.ajustesNotificacoes': 'Configurações de notificações',
} as const;

export const en: { [K in keyof typeof pt]?: string } = {
  'notificacoes.soInstalado': doSistema('notificacoes.soInstalado', 'en'),
  'notificacoes.negado': 'Notification access is denied. Allow it in Settings → Privacy → Notifications.',
  'notificacoes.explica': doSistema('notificacoes.explica', 'en'),
  'notificacoes.permitir': 'Allow',
  'notificacoes.nenhuma': 'No notifications.',
  'notificacoes.nadaNovo': 'Nothing new',
  'notificacoes.umAviso': '1 notification',
  'notificacoes.avisos': '{n} notifications',
  'menu.widget.ajustesNotificacoes': 'Notification settings',
};

export type ChaveTexto = keyof typeof pt;

export const { t, tPlural } = criarTradutor('notificacoes', pt, en);
