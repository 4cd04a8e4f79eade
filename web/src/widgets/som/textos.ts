// Texts of the volume, microphone and per-application volume widgets (pt-BR master and English).
import { criarTradutor } from '../base';

export const pt = {
  'volume.mudo': 'Mudo',
  'volume.ligarSom': 'Ligar o som',
  'volume.silenciar': 'Silenciar',
  'volume.saida': 'Saída de som',
  'volume.apps': 'Apps',
  'volume.sonsSistema': 'Sons do sistema',
  'volume.abrirSom': 'Configurações de som',
  'volume.semSaida': 'Nenhuma saída de som encontrada',
  'volume.semServidor': 'Nenhum servidor de som está rodando (PulseAudio ou PipeWire)',
  'a11y.volumeMudo': '{n}%, mudo',
  'atalhos.ligarMicrofone': 'Ligar o microfone',
  'atalhos.silenciarMicrofone': 'Silenciar o microfone',
  'atalhos.mudo': 'Mudo',
  'atalhos.semMicrofone': 'Nenhum microfone encontrado',
  'ferramentas.semSom': 'Nenhum app com som',
  'ferramentas.semSomLongo': 'Nenhum app está usando o som agora.',
  'ferramentas.ligarSom': 'Ligar o som',
  'ferramentas.silenciar': 'Silenciar',
  'ferramentas.volumeDe': 'Volume de {nome}',
} as const;

export const en: { [K in keyof typeof pt]?: string } = {
  'volume.mudo': 'Muted',
  'volume.ligarSom': 'Unmute',
  'volume.silenciar': 'Mute',
  'volume.saida': 'Sound output',
  'volume.apps': 'Apps',
  'volume.sonsSistema': 'System sounds',
  'volume.abrirSom': 'Sound settings',
  'volume.semSaida': 'No sound output found',
  'volume.semServidor': 'No sound server is running (PulseAudio or PipeWire)',
  'a11y.volumeMudo': '{n}%, muted',
  'atalhos.ligarMicrofone': 'Unmute the microphone',
  'atalhos.silenciarMicrofone': 'Mute the microphone',
  'atalhos.mudo': 'Muted',
  'atalhos.semMicrofone': 'No microphone found',
  'ferramentas.semSom': 'No app playing sound',
  'ferramentas.semSomLongo': 'No app is using sound right now.',
  'ferramentas.ligarSom': 'Unmute',
  'ferramentas.silenciar': 'Mute',
  'ferramentas.volumeDe': '{nome} volume',
};

export type ChaveTexto = keyof typeof pt;

export const { t, tPlural } = criarTradutor('som', pt, en);
