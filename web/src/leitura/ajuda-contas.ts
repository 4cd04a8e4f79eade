// How each service is connected and where its help box points (the read errors name the access
// it needs). A service without a row has no help box, and its errors read as those of a key.
export type TipoConta = 'chave' | 'login' | 'perfil';

export interface AjudaDaConta {
  tipo: TipoConta;
  /** Text keys: the steps, the access the key or sign-in needs, how long it stays valid. */
  passos: string;
  permissao: string;
  validade: string;
  /** The service page behind the help box's button. */
  pagina?: string;
}

const chave = (passos: string, validade = 'ajudaConta.prazoNaoInformado'): AjudaDaConta => ({
  tipo: 'chave',
  passos,
  permissao: `${passos}.permissao`,
  validade,
});
const login = (passos: string, validade: string, pagina: string): AjudaDaConta => ({
  tipo: 'login',
  passos,
  permissao: `${passos}.permissao`,
  validade,
  pagina,
});
const perfil = (passos: string, pagina: string): AjudaDaConta => ({
  tipo: 'perfil',
  passos,
  permissao: 'ajudaConta.perfilPublico',
  validade: 'ajudaConta.perfilValidade',
  pagina,
});

export const ajudaContas: Readonly<Record<string, AjudaDaConta>> = Object.freeze({
  github: chave('ajudaConta.github', 'ajudaConta.prazoCriacao'),
  linear: chave('ajudaConta.linear'),
  resend: chave('ajudaConta.resend'),
  supabase: chave('ajudaConta.supabase', 'ajudaConta.supabase.validade'),
  deepseek: chave('ajudaConta.deepseek'),
  stripe: chave('ajudaConta.stripe'),
  paddle: chave('ajudaConta.paddle', 'ajudaConta.paddle.validade'),
  polar: chave('ajudaConta.polar', 'ajudaConta.polar.validade'),
  dodo: chave('ajudaConta.dodo'),
  gumroad: chave('ajudaConta.gumroad', 'ajudaConta.gumroad.validade'),
  lemonsqueezy: chave('ajudaConta.lemonsqueezy', 'ajudaConta.lemonsqueezy.validade'),
  shopify: chave('ajudaConta.shopify', 'ajudaConta.shopify.validade'),
  plausible: chave('ajudaConta.plausible'),
  dub: chave('ajudaConta.dub'),
  youtube: chave('ajudaConta.youtube'),
  acoes: chave('ajudaConta.brapi'),
  'acoes-eua': chave('ajudaConta.finnhub'),
  unsplash: chave('ajudaConta.unsplash'),
  gmail: login('ajudaConta.gmail', 'ajudaConta.google.validade', 'https://mail.google.com/'),
  outlook: login('ajudaConta.outlook', 'ajudaConta.outlook.validade', 'https://entra.microsoft.com/'),
  x: login('ajudaConta.x', 'ajudaConta.x.validade', 'https://developer.x.com/'),
  'search-console': login(
    'ajudaConta.searchConsole',
    'ajudaConta.google.validade',
    'https://search.google.com/search-console',
  ),
  'mercado-pago': login('ajudaConta.mp', 'ajudaConta.mp.validade', 'https://www.mercadopago.com.br/'),
  'mercado-livre': login('ajudaConta.ml', 'ajudaConta.ml.validade', 'https://www.mercadolivre.com.br/'),
  instagram: perfil('ajudaConta.instagram', 'https://www.instagram.com/'),
  leetcode: perfil('ajudaConta.leetcode', 'https://leetcode.com/'),
});

export function ajudaDaConta(id: string): AjudaDaConta | undefined {
  return Object.prototype.hasOwnProperty.call(ajudaContas, id) ? ajudaContas[id] : undefined;
}

/** The kind of connection; a service without a row counts as one with a key. */
export const tipoDaConta = (id: string): TipoConta => ajudaDaConta(id)?.tipo ?? 'chave';
