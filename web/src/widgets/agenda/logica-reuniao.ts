// Meeting links: which service a link belongs to, and the first acceptable link of an event.

/** The meeting hosts, by service: exact hosts, and domains whose subdomains count too. */
export const hostsDeReuniao: readonly { servico: string; hosts: readonly string[]; dominio?: string }[] = [
  { servico: 'Google Meet', hosts: ['meet.google.com'] },
  { servico: 'Microsoft Teams', hosts: ['teams.microsoft.com', 'teams.live.com'] },
  { servico: 'Zoom', hosts: [], dominio: 'zoom.us' },
  { servico: 'Webex', hosts: [], dominio: 'webex.com' },
];

const escapar = (s: string) => s.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
const hostsPadrao = hostsDeReuniao
  .flatMap((s) => [...s.hosts.map(escapar), ...(s.dominio ? [`(?:[a-z0-9-]+\\.)*${escapar(s.dominio)}`] : [])])
  .join('|');
const corpo = `https://(?:${hostsPadrao})(?:[/?#][^\\s"'<>\\\\]*|(?=[\\s"'<>]|$))`;
const reInteiro = new RegExp(`^${corpo}$`, 'i');
const reBusca = () => new RegExp(corpo, 'gi');

function aceitavel(link: string): boolean {
  if (link.length > 2048 || !link.startsWith('https://')) return false;
  for (const c of link) {
    const n = c.charCodeAt(0);
    if (n < 33 || n > 126 || `"'<>\`\\^{}|`.includes(c)) return false;
  }
  return reInteiro.test(link);
}

/** "Google Meet", "Microsoft Teams", "Zoom" or "Webex"; null when the link is not an acceptable meeting link. */
export function servicoDaReuniao(link: string): string | null {
  if (!aceitavel(link)) return null;
  const host = link.slice(8).split(/[/?#]/)[0].toLowerCase();
  for (const s of hostsDeReuniao) {
    if (s.hosts.includes(host) || (s.dominio && (host === s.dominio || host.endsWith(`.${s.dominio}`))))
      return s.servico;
  }
  return null;
}

/** The first acceptable meeting link found in the texts, in the order given; empty when none. */
export function escolherLink(textos: readonly string[]): string {
  for (const texto of textos) {
    for (const m of texto.matchAll(reBusca())) {
      const link = `https:${m[0].slice(6)}`.replace(/[).,;]+$/, '');
      if (aceitavel(link)) return link;
    }
  }
  return '';
}
