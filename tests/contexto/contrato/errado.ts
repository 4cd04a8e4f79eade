// Calls the typed bridge must refuse. verificar.mjs compiles this file with the page and expects,
// on each line marked with a code, exactly that error, and no error anywhere else; the unmarked
// lines are the right forms and must compile.
import type { Configuracao } from '../../../web/src/config/tipos';
import { emit, invoke, listen } from '../../../web/src/ponte';
import { instalarPonteFalsa } from '../../../web/src/ponte/falsa';

export async function chamadas(): Promise<void> {
  await invoke('ler_confg'); // TS2345
  await invoke('abrir_fixado'); // TS2554
  await invoke('abrir_fixado', {}); // TS2345
  await invoke('abrir_fixado', { atalho: 'a.lnk', caminho: 'b' }); // TS2353
  await invoke('ler_config', { forcar: true }); // TS2322
  await invoke('largura_flutuante', { largura: '10' }); // TS2322
  await invoke('aplicar_ocultar_barra', { oculta: true, modo: 'as vezes', ocultaSemTeclaWindows: false }); // TS2322
  await invoke('agir_por_atalho', { ids: ['1'], nova: false }); // TS2322
  const largura: number = await invoke('ler_config'); // TS2322
  const atalho = await invoke('agir_por_atalho', { ids: [1], nova: false });
  const ativou: boolean = atalho.acao === 'ativa'; // TS2367
  const motivo = await invoke('abrir_fixado', { atalho: 'a.desktop' });
  const sumiu: boolean = motivo === 'sumiu'; // TS2367
  const recusado: boolean = (await invoke('abrir_aplicativo', { id: 'a.desktop' })) === 'nao-e-atalho'; // TS2367

  await invoke('fechar_painel');
  await invoke('fechar_painel', { esc: null });
  await invoke('abrir_painel', { widget: 'clima', centro: 10, largura: 300, altura: 200, menuApp: { chave: 'x' } });
  const config: Configuracao = await invoke('ler_config');
  const coberta: boolean = await invoke('faixa_coberta');
  const qualquer: unknown = await invoke('bateria');
  void [largura, ativou, sumiu, recusado, config, coberta, qualquer];
}

export function eventos(): void {
  listen('confg', () => {}); // TS2345
  listen('faixa-coberta', (p: string) => p); // TS2345
  void emit('conta-conectada', 5); // TS2345
  void emit('conta-conectada'); // TS2554
  void emit('painel-do-menu-widget', { id: 'clima' }); // TS2345
  listen('medidas-mudou', (m: string) => m); // TS2345
  listen('cores-sistema', (c) => c.claro); // TS18047

  listen('config', (c) => c.widgets);
  listen('painel-abrir', (a) => a.widget);
  listen('estado-barra', (e) => e.fixados.map((f) => f.atalho));
  listen('medidas-mudou', (m) => m.cpu);
  listen('cores-sistema', (c) => c?.claro);
  void emit('galeria-barra');
  void emit('painel-do-menu-widget', { id: 'clima', painel: 'clima' });
}

export function ponteFalsa(): void {
  instalarPonteFalsa({ comandos: { metricas: () => 1 } }); // TS2353
  instalarPonteFalsa({ comandos: { ler_config: () => ({}) } }).dispararEvento('faixa-coberta', 'qualquer coisa');
}
