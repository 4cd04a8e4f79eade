// The settings window's view lives with the settings page.
export { JanelaConfig } from '../configuracoes/JanelaConfig';
