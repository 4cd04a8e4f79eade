// Gallery category names.
export const pt = {
  'galeria.cat.dia': 'Dia a dia',
  'galeria.cat.dinheiro': 'Dinheiro',
  'galeria.cat.negocios': 'Vendas e audiência',
  'galeria.cat.clima': 'Clima',
  'galeria.cat.relogios': 'Relógios e datas',
  'galeria.cat.som': 'Som e música',
  'galeria.cat.ia': 'IA',
  'galeria.cat.computador': 'Computador',
  'galeria.cat.atalhos': 'Atalhos',
  'galeria.cat.arquivos': 'Arquivos',
  'galeria.cat.dev': 'Programação',
} as const;

export const en: { [K in keyof typeof pt]?: string } = {
  'galeria.cat.dia': 'Everyday',
  'galeria.cat.dinheiro': 'Money',
  'galeria.cat.negocios': 'Sales and audience',
  'galeria.cat.clima': 'Weather',
  'galeria.cat.relogios': 'Clocks and dates',
  'galeria.cat.som': 'Sound and music',
  'galeria.cat.ia': 'AI',
  'galeria.cat.computador': 'Computer',
  'galeria.cat.atalhos': 'Shortcuts',
  'galeria.cat.arquivos': 'Files',
  'galeria.cat.dev': 'Developer',
};
