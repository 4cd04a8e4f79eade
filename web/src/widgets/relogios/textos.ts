// Texts of the clock and progress widgets (pt-BR master and English).
export const pt = {
  'menu.widget.copiarHorarios': 'Copiar horários',
  'relogios.ponteiroSegundos': 'Mostrar o ponteiro dos segundos',
  'relogios.cidade': 'Cidade',
  'relogios.cidadeN': 'Cidade {n}',
  'relogios.hoje': 'Hoje',
  'relogios.amanha': 'Amanhã',
  'relogios.ontem': 'Ontem',
  'relogios.progresso.dia': '{pct}% do dia já passou',
  'relogios.progresso.mes': '{pct}% do mês já passou',
  'relogios.progresso.ano': '{pct}% do ano já passou',
} as const;

export const en: { [K in keyof typeof pt]?: string } = {
  'menu.widget.copiarHorarios': 'Copy times',
  'relogios.ponteiroSegundos': 'Show the second hand',
  'relogios.cidade': 'City',
  'relogios.cidadeN': 'City {n}',
  'relogios.hoje': 'Today',
  'relogios.amanha': 'Tomorrow',
  'relogios.ontem': 'Yesterday',
  'relogios.progresso.dia': '{pct}% of the day has passed',
  'relogios.progresso.mes': '{pct}% of the month has passed',
  'relogios.progresso.ano': '{pct}% of the year has passed',
};
