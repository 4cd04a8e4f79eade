// Texts of the wallpaper widget (pt-BR master and English).
import { criarTradutor } from '../base';

export const pt = {
  'papel.ajuda': 'Crie um app gratuito em unsplash.com/developers e copie a Access Key dele.',
  'papel.tema': 'Tema das fotos',
  'papel.temaDica': 'natureza, cidade, mar...',
  'papel.usar': 'Usar como papel de parede (foto de {autor})',
  'papel.aplicando': 'Baixando e aplicando...',
  'papel.pronto': 'Papel de parede trocado.',
  'papel.credito': 'Foto de {autor} no Unsplash',
  'papel.fotos': '{n} fotos',
  'papel.fotos.um': '{n} foto',
  'a11y.fotoPapel': 'Foto de {autor}',
  'contas.detalhe.unsplash': 'Papel de parede',
} as const;

export const en: { [K in keyof typeof pt]?: string } = {
  'papel.ajuda': 'Create a free app at unsplash.com/developers and copy its Access Key.',
  'papel.tema': 'Photo theme',
  'papel.temaDica': 'nature, city, ocean...',
  'papel.usar': 'Set as wallpaper (photo by {autor})',
  'papel.aplicando': 'Downloading and applying...',
  'papel.pronto': 'Wallpaper changed.',
  'papel.credito': 'Photo by {autor} on Unsplash',
  'papel.fotos': '{n} photos',
  'papel.fotos.um': '{n} photo',
  'a11y.fotoPapel': 'Photo by {autor}',
  'contas.detalhe.unsplash': 'Wallpaper',
};

export type ChaveTexto = keyof typeof pt;

export const { t, tPlural } = criarTradutor('papel', pt, en);
