// Builds one date formatter, which loads the process's calendar and zone data (see aquecimento.ts).
new Intl.DateTimeFormat(undefined, { hour: 'numeric', minute: '2-digit' }).resolvedOptions();
postMessage(true);
