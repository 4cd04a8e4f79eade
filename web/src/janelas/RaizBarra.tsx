// The bar window's view. Its strip, Start button and hiding come with the bar root.
import { useConfig } from '../config/useConfig';
import { SimboloProduto } from '../icones/Icone';
import { LadrilhoWidget } from '../ladrilho/LadrilhoWidget';
import { acharWidget, widgetsVisiveis } from '../registro';

export function RaizBarra() {
  const [config] = useConfig();
  if (!config) return null;
  const widgets = widgetsVisiveis(config)
    .map((id) => acharWidget(id))
    .filter((w) => w !== undefined);
  return (
    <div class="barra" style={{ display: 'flex', alignItems: 'center', gap: 'var(--barra-respiro)', height: '100%' }}>
      <span class="iniciar ladrilho widget">
        <SimboloProduto tamanho={20} />
      </span>
      <div class="widgets" style={{ display: 'flex', alignItems: 'center', gap: 'var(--barra-respiro)' }}>
        {widgets.map((w) => (
          <span class="widget-casca" key={w.id}>
            <LadrilhoWidget widget={w} config={config} />
          </span>
        ))}
      </div>
    </div>
  );
}
