// Marks of outside services, drawn in one colour, with the widget's icon as fallback.
import { Icone, type NomeIcone } from '../icones/Icone';
import { marcasIA, tabelaMarcas, type ServicoIA } from './marcas-tabela';

export { marcasIA, tabelaMarcas, type ServicoIA } from './marcas-tabela';

export function MarcaServico({ id, icone, tamanho = 22 }: { id: string; icone: NomeIcone; tamanho?: number }) {
  const d = Object.prototype.hasOwnProperty.call(tabelaMarcas, id) ? tabelaMarcas[id] : undefined;
  if (!d) return <Icone nome={icone} tamanho={tamanho} />;
  return (
    <svg
      class="icone"
      width={tamanho}
      height={tamanho}
      viewBox="0 0 24 24"
      fill="currentColor"
      aria-hidden="true"
      focusable="false"
    >
      <path d={d} />
    </svg>
  );
}

export function SimboloIA({ servico, tamanho = 18 }: { servico: ServicoIA; tamanho?: number }) {
  const m = marcasIA[servico];
  if (!m.path) return <Icone nome="ia" tamanho={tamanho} />;
  return (
    <svg
      class="icone"
      width={tamanho}
      height={tamanho}
      viewBox="0 0 24 24"
      fill="currentColor"
      aria-hidden="true"
      focusable="false"
    >
      <path d={m.path} />
    </svg>
  );
}

export function IconeServicoIA({ servico, tamanho = 30 }: { servico: ServicoIA; tamanho?: number | string }) {
  const lado = typeof tamanho === 'number' ? `${tamanho}px` : tamanho;
  const simbolo = typeof tamanho === 'number' ? tamanho * 0.6 : 18;
  return (
    <span
      class="icone-servico"
      aria-hidden="true"
      style={{ width: lado, height: lado, backgroundColor: marcasIA[servico].cor }}
    >
      <SimboloIA servico={servico} tamanho={simbolo} />
    </span>
  );
}
