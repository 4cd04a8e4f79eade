// The settings window's view. Its tabs come with the settings window.
import { nomeProduto, traduzir } from '../idioma';

export function JanelaConfig() {
  return (
    <main class="config">
      <h1>{nomeProduto}</h1>
      <p>{traduzir('comum.carregando')}</p>
    </main>
  );
}
