// Texts of the app pieces (pt-BR master and English), registered once.
import { criarTradutor } from '../idioma';

export const pt = {
  'apps.grupoDe': '{a} e {b}',
  'apps.mais': 'Mais {n} aplicativos',
  'apps.mais.um': 'Mais 1 aplicativo',
  'apps.fechar': 'Fechar',
  'apps.fecharJanelaDe': 'Fechar {titulo}',
  'apps.recentes': 'Recentes',
  'apps.novaJanela': 'Nova janela',
  'apps.abrir': 'Abrir',
  'apps.abrirLocal': 'Abrir local do arquivo',
  'apps.localNaoAbriu': 'Nenhum programa deste sistema abriu o local do arquivo.',
  'apps.fecharVarias': 'Fechar as {n} janelas',
  'apps.fecharJanela': 'Fechar janela',
  'apps.encerrar': 'Encerrar tarefa',
  'apps.encerrarSemProcesso': 'processo desconhecido',
  'apps.encerrarSemProcessoDica':
    'Encerrar tarefa indisponível: o sistema não diz a outros programas qual processo abriu esta janela.',
  'apps.desafixar': 'Tirar da barra',
  'apps.fixar': 'Fixar na barra',
  'apps.nomeDoGrupo': 'Nome do grupo',
  'apps.galeria': 'Galeria de widgets',
  'apps.configuracoes': 'Configurações',
  'apps.sair': 'Sair do {produto}',
  'apps.naoAbriu': 'Não foi possível abrir {nome}: {motivo}',
  'apps.motivo.desafixado': 'não está mais fixado na barra.',
  'apps.motivo.appDesconhecido': 'o aplicativo não está instalado.',
  'apps.motivo.naoEAtalho': 'o arquivo não é um atalho de aplicativo.',
  'apps.motivo.naoEPrograma': 'o caminho não é um programa que se possa executar.',
  'apps.motivo.falhou': 'o sistema não conseguiu iniciá-lo.',
  'apps.motivo.encerrou': 'o programa terminou com um erro logo ao iniciar.',
  'apps.falta.gnome': 'Janelas do GNOME ocultas',
  'apps.falta.gnomeDica':
    'A extensão do GNOME Shell janelas-da-barra@trelvo não está ativa: só as janelas X11 aparecem aqui. Clique para ver como ativá-la.',
  'apps.falta.gnomeNovaDica':
    'A extensão do GNOME Shell janelas-da-barra@trelvo acabou de ser instalada: o GNOME a carrega depois que você sair e entrar de novo na sessão. Até lá só as janelas X11 aparecem aqui. Clique para ver como ativá-la.',
  'apps.falta.compositor': 'Janelas nativas ocultas',
  'apps.falta.compositorDica':
    'Este compositor Wayland não dá a lista das suas janelas a outros programas: só as janelas X11 (XWayland) aparecem aqui.',
} as const;

export const en: { [K in keyof typeof pt]?: string } = {
  'apps.grupoDe': '{a} and {b}',
  'apps.mais': '{n} more apps',
  'apps.mais.um': '1 more app',
  'apps.fechar': 'Close',
  'apps.fecharJanelaDe': 'Close {titulo}',
  'apps.recentes': 'Recent',
  'apps.novaJanela': 'New window',
  'apps.abrir': 'Open',
  'apps.abrirLocal': 'Open file location',
  'apps.localNaoAbriu': 'No program on this system opened the file location.',
  'apps.fecharVarias': 'Close all {n} windows',
  'apps.fecharJanela': 'Close window',
  'apps.encerrar': 'End task',
  'apps.encerrarSemProcesso': 'process unknown',
  'apps.encerrarSemProcessoDica':
    "End task unavailable: the system doesn't tell other programs which process opened this window.",
  'apps.desafixar': 'Remove from the bar',
  'apps.fixar': 'Pin to the bar',
  'apps.nomeDoGrupo': 'Group name',
  'apps.galeria': 'Widget gallery',
  'apps.configuracoes': 'Settings',
  'apps.sair': 'Quit {produto}',
  'apps.naoAbriu': "Couldn't open {nome}: {motivo}",
  'apps.motivo.desafixado': 'it is no longer pinned to the bar.',
  'apps.motivo.appDesconhecido': 'the app is not installed.',
  'apps.motivo.naoEAtalho': 'the file is not an app launcher.',
  'apps.motivo.naoEPrograma': 'the path is not a program that can be run.',
  'apps.motivo.falhou': 'the system could not start it.',
  'apps.motivo.encerrou': 'the program ended with an error as it started.',
  'apps.falta.gnome': 'GNOME windows hidden',
  'apps.falta.gnomeDica':
    "The GNOME Shell extension janelas-da-barra@trelvo isn't enabled: only X11 windows show here. Click to see how to enable it.",
  'apps.falta.gnomeNovaDica':
    'The GNOME Shell extension janelas-da-barra@trelvo was just installed: GNOME loads it after you log out and back in. Until then only X11 windows show here. Click to see how to enable it.',
  'apps.falta.compositor': 'Native windows hidden',
  'apps.falta.compositorDica':
    "This Wayland compositor doesn't list its windows to other programs: only X11 (XWayland) windows show here.",
} as const;

export const { t, tPlural } = criarTradutor('apps', pt, en);
