// A panel window's view. Routing by subject, header and sizing come with the panel shell.
export function RaizPainel() {
  return <div class="painel" />;
}
