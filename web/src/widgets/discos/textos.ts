// Texts of the disks widget (pt-BR master and English).
import { criarTradutor } from '../base';

export const pt = {
  'computador.disco': 'Disco {letra}',
  'computador.livres': '{valor} livres',
  'computador.livresDe': '{livre} livres de {total}',
  'computador.previsaoDepois': 'A previsão de quando enche aparece depois de alguns dias de uso.',
  'computador.estavel': 'Espaço estável nos últimos {n} dias.',
  'computador.estavel.um': 'Espaço estável no último dia.',
  'computador.enche': 'No ritmo atual ({porSemana} por semana), enche {quando}.',
  'computador.emDias1': 'em 1 ou 2 dias',
  'computador.emDias': 'em cerca de {n} dias',
  'computador.emMeses': 'em cerca de {n} meses',
  'computador.emAnos': 'em mais de 2 anos',
  'computador.abrirArmazenamento': 'Liberar espaço',
} as const;

export const en: { [K in keyof typeof pt]?: string } = {
  'computador.disco': 'Drive {letra}',
  'computador.livres': '{valor} free',
  'computador.livresDe': '{livre} free of {total}',
  'computador.previsaoDepois': 'The forecast of when it fills up appears after a few days of use.',
  'computador.estavel': 'Space steady over the last {n} days.',
  'computador.estavel.um': 'Space steady over the last day.',
  'computador.enche': 'At the current pace ({porSemana} a week), it fills up {quando}.',
  'computador.emDias1': 'in 1 or 2 days',
  'computador.emDias': 'in about {n} days',
  'computador.emMeses': 'in about {n} months',
  'computador.emAnos': 'in more than 2 years',
  'computador.abrirArmazenamento': 'Free up space',
};

export type ChaveTexto = keyof typeof pt;

export const { t, tPlural } = criarTradutor('discos', pt, en);
