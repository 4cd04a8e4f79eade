// Texts of the notification widgets (pt-BR master and English).
import { criarTradutor } from '../base';

export const pt = {
  'notificacoes.soInstalado':
    'O Windows só entrega as notificações para o Velunor instalado pela Microsoft Store (pacote MSIX).',
  'notificacoes.negado': 'O acesso às notificações está negado. Libere em Configurações → Privacidade → Notificações.',
  'notificacoes.explica': 'Para mostrar suas notificações aqui, o Windows pede sua permissão. Elas não saem do PC.',
  'notificacoes.permitir': 'Permitir',
  'notificacoes.nenhuma': 'Nenhuma notificação.',
  'notificacoes.nadaNovo': 'Nada novo',
  'notificacoes.umAviso': '1 aviso',
  'notificacoes.avisos': '{n} avisos',
  'menu.widget.ajustesNotificacoes': 'Configurações de notificações',
} as const;

export const en: { [K in keyof typeof pt]?: string } = {
  'notificacoes.soInstalado':
    'Windows only shares notifications with Velunor installed from the Microsoft Store (MSIX package).',
  'notificacoes.negado': 'Notification access is denied. Allow it in Settings → Privacy → Notifications.',
  'notificacoes.explica': 'To show your notifications here, Windows asks for your permission. They stay on your PC.',
  'notificacoes.permitir': 'Allow',
  'notificacoes.nenhuma': 'No notifications.',
  'notificacoes.nadaNovo': 'Nothing new',
  'notificacoes.umAviso': '1 notification',
  'notificacoes.avisos': '{n} notifications',
  'menu.widget.ajustesNotificacoes': 'Notification settings',
};

export type ChaveTexto = keyof typeof pt;

export const { t, tPlural } = criarTradutor('notificacoes', pt, en);
