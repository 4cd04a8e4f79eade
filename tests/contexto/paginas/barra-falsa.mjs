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
