// Bench of connecting a service with a key: the tile and the panel of a key service made by the
// widget factory, side by side, over the fake bridge the test scripts.
import { render } from 'preact';
import { baseServicoComChave, widgetComChave, type ServicoComChave } from '../../../web/src/contas';
import { aplicarIdioma, escolherIdioma } from '../../../web/src/idioma';
import type { Configuracao } from '../../../web/src/config/tipos';

aplicarIdioma(escolherIdioma('pt-BR', { interface: 'pt-BR', formato: 'pt-BR' }));

const servico: ServicoComChave<{ saldo: number }> = {
  id: 'deepseek',
  nome: 'DeepSeek',
  icone: 'cadeado',
  ajuda: 'Crie uma chave em API keys.',
  pagina: 'https://platform.deepseek.com/api_keys',
  formatoChave: 'sk-…',
  opcoesPadrao: {},
  intervaloSeg: 600,
  buscar: async (ctx) => ctx.json<{ saldo: number }>('https://api.deepseek.com/user/balance', { validadeSeg: 600 }),
};
const w = widgetComChave(servico, baseServicoComChave(servico), {
  id: 'deepseek-saldo',
  nome: 'DeepSeek',
  detalhe: 'Saldo',
  ladrilho: (d) => <span class="saldo-ladrilho">US$ {d.saldo}</span>,
  painel: (d) => <p class="saldo-painel">US$ {d.saldo}</p>,
});
const config = {} as Configuracao;
const { Compacto, Painel } = w;

render(
  <div>
    <div class="barra-teste">{Compacto && <Compacto config={config} opcoes={{}} leitura={null as never} />}</div>
    <div class="painel-teste">{Painel && <Painel config={config} opcoes={{}} leitura={null as never} />}</div>
  </div>,
  document.getElementById('root')!,
);
