// The worker that reads calendar feeds off the page's main thread: one message, one feed.
import { lerPedido, type PedidoDeLeitura } from './logica-ics';

onmessage = (m: MessageEvent<PedidoDeLeitura>) => {
  try {
    postMessage({ lido: lerPedido(m.data) });
  } catch (e) {
    postMessage({ erro: e instanceof Error ? e.message : String(e) });
  }
};
