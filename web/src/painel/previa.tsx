// The made-up figures a connect form shows, so the user sees what the widget will bring before
// handing over a key or signing in.
import { traduzir } from '../idioma';
import { exemploDoWidget, formatarMetrica, rotuloMetrica } from '../registro/exemplos';

/** Every example figure of the widget under the example tag; nothing for a widget without examples. */
export function PreviaConta({ widget }: { widget: string }) {
  const metricas = exemploDoWidget(widget, true);
  if (!metricas || metricas.length === 0) return null;
  return (
    <div class="previa-conta" data-widget={widget}>
      <span class="etiqueta-exemplo">{traduzir('exemplos.etiqueta')}</span>
      <dl class="previa-metricas">
        {metricas.map((m) => (
          <div class="previa-metrica" key={m.chave}>
            <dt>{rotuloMetrica(m)}</dt>
            <dd class="valor">{formatarMetrica(m)}</dd>
          </div>
        ))}
      </dl>
    </div>
  );
}
