// Texts of the sunrise and sunset widget (pt-BR master and English).
export const pt = {
  'climas.solDica': 'Nascer do sol às {nascer}, pôr do sol às {por}',
} as const;

export const en: { [K in keyof typeof pt]?: string } = {
  'climas.solDica': 'Sunrise at {nascer}, sunset at {por}',
};
