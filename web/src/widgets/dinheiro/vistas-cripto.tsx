// Crypto prices: one tile per chosen coin, the panel with the chart of the picked coin and the
// coin chips, and the options list with the same limits.
import { Icone, Ladrilho, MiniGrafico, nomeDoWidget, type PropsCompacto } from '../base';
import { formatarPrecoCripto } from './logica';
import type { LeituraCripto } from './logica-cripto';
import { SeloVariacao } from './vistas';

export function CompactoCripto({ leitura }: PropsCompacto) {
  const d = leitura.dados as LeituraCripto | null;
  if (!d || d.moedas.length === 0) {
    return (
      <Ladrilho
        icone={<Icone nome="tendencia" />}
        rotulo={nomeDoWidget({ id: 'cripto', nome: 'Criptomoedas' })}
        rotuloSoGrande
        valor="—"
      />
    );
  }
  return (
    <span class="ladrilhos dn-ladrilhos">
      {d.moedas.map((m, i) => (
        <Ladrilho
          key={m.sigla}
          className="dn-cripto"
          rotulo={m.sigla}
          valor={
            <>
              {formatarPrecoCripto(m.preco)}
              <SeloVariacao v={m.variacao} />
              {i === 0 && m.historico.length >= 2 && (
                <MiniGrafico valores={m.historico} maximo={0} largura={40} altura={18} />
              )}
            </>
          }
        />
      ))}
    </span>
  );
}
