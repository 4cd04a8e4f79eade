// The low-level object that the desktop shell injects before any page script.
export type OuvinteNativo = (evento: string, payload: unknown, alvo: string | null) => void;

export interface NativoTrelvo {
  rotulo: string;
  app: { nome: string; versao: string };
  invocar(comando: string, args?: Record<string, unknown>): Promise<unknown>;
  aoEvento(f: OuvinteNativo): void;
  emitir(evento: string, payload?: unknown, alvo?: string | null): Promise<void>;
  consultar(nome: string): Promise<unknown>;
}

declare global {
  interface Window {
    __TRELVO__?: NativoTrelvo;
  }
}
