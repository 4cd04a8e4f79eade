// The fake bridge's commands for a bar page: its configuration, a strip with no windows, every
// request a bar makes answered with nothing, and `extras` (more handlers, as source) for what the
// case's tiles read.
export const comandosDaBarra = (config, extras = '') => `{
  ler_config: () => (${JSON.stringify(config)}),
  idioma_windows: () => ({ interface: 'pt-BR', formato: 'pt-BR' }),
  cores_sistema: () => ({}),
  estado_barra: () => ({ fixados: [], janelas: [] }),
  cartao_aberto: () => ({ geracao: 0, aberto: false, esc: false }),
  faixa_coberta: () => false,
  aplicar_ocultar_barra: () => null, largura_flutuante: () => null, widget_log: () => null, abrir_painel: () => null,
  fechar_olhada: () => null, focar_barra: () => null, abrir_config: () => null, salvar_widgets: () => null,
  ${extras}
}`;

/** Opens the bar 480 px wide, where its strip overflows, and waits until each of its `quantos` tiles has drawn. */
export async function abrirBarraEstreita(abrir, comandos, quantos) {
  const p = await abrir('web/index.html', {
    comandos,
    antes: async (pagina) => {
      await pagina.emulateMedia({ reducedMotion: 'reduce' });
      await pagina.setViewportSize({ width: 480, height: 60 });
    },
  });
  try {
    await p.pagina.waitForFunction(
      (n) =>
        document.querySelectorAll('.widget-casca').length === n &&
        [...document.querySelectorAll('.widget-casca')].every((c) => c.firstElementChild) &&
        document.querySelector('.rolar-faixa'),
      quantos,
      { timeout: 5000 },
    );
  } catch (e) {
    await p.fechar();
    throw e;
  }
  return p;
}
