// Pure steps of the city-table generator, kept apart from file access so tests can feed them small tables.

/** The comparison form the picker uses: accents dropped, lower case, trimmed. */
export function normalizar(texto) {
  return String(texto)
    .normalize('NFD')
    .replace(/[\u0300-\u036f]/g, '')
    .toLowerCase()
    .trim();
}

const letras = {
  ł: 'l',
  Ł: 'L',
  ı: 'i',
  đ: 'd',
  Đ: 'D',
  Ð: 'D',
  ð: 'd',
  ø: 'o',
  Ø: 'O',
  æ: 'ae',
  Æ: 'AE',
  œ: 'oe',
  Œ: 'OE',
  ß: 'ss',
  þ: 'th',
  Þ: 'Th',
  ħ: 'h',
  Ħ: 'H',
  ŧ: 't',
  Ŧ: 'T',
  ŋ: 'ng',
  Ŋ: 'Ng',
  ĸ: 'k',
  '’': "'",
  '‘': "'",
  ʼ: "'",
  ʻ: "'",
  ʹ: "'",
  '`': "'",
  '´': "'",
};

/** A name in plain ASCII letters: accents dropped, a few letters spelled out, anything else left out. */
// Where German is written, an umlaut's plain spelling adds an e ("Zürich" is "Zuerich"), so a
// user typing it that way finds the city; elsewhere the mark is only dropped ("Kraków", "Krakow").
const paisesDeTremaComE = new Set(['DE', 'AT', 'CH', 'LI', 'LU']);
const tremas = { ä: 'ae', ö: 'oe', ü: 'ue', Ä: 'Ae', Ö: 'Oe', Ü: 'Ue' };

export function paraAscii(nome, pais = '') {
  const base = paisesDeTremaComE.has(pais) ? String(nome).replace(/[äöüÄÖÜ]/g, (c) => tremas[c]) : String(nome);
  const semMarcas = base.normalize('NFD').replace(/[\u0300-\u036f]/g, '');
  let r = '';
  for (const ch of semMarcas) r += ch <= '\x7f' ? ch : (letras[ch] ?? '');
  return r.replace(/\s+/g, ' ').trim();
}

export const arredondar = (x) => Math.round(Number(x) * 1e4) / 1e4 + 0;

/** Code-point order (not locale order), so accented first letters come last. */
export function compararCodigo(a, b) {
  return a < b ? -1 : a > b ? 1 : 0;
}

/** Minimal CSV reader: quoted fields, doubled quotes, a leading byte-order mark. */
export function lerCsv(texto) {
  const linhas = [];
  let campo = '';
  let linha = [];
  let aspas = false;
  const t = texto.replace(/^\uFEFF/, '');
  for (let i = 0; i < t.length; i++) {
    const c = t[i];
    if (aspas) {
      if (c === '"' && t[i + 1] === '"') {
        campo += '"';
        i++;
      } else if (c === '"') aspas = false;
      else campo += c;
    } else if (c === '"') aspas = true;
    else if (c === ',') {
      linha.push(campo);
      campo = '';
    } else if (c === '\n' || c === '\r') {
      if (c === '\r' && t[i + 1] === '\n') i++;
      linha.push(campo);
      campo = '';
      if (linha.length > 1 || linha[0] !== '') linhas.push(linha);
      linha = [];
    } else campo += c;
  }
  if (campo !== '' || linha.length) {
    linha.push(campo);
    linhas.push(linha);
  }
  const [cab, ...resto] = linhas;
  return resto.map((l) => Object.fromEntries(cab.map((k, i) => [k.trim(), l[i] ?? ''])));
}

/** Rows [nome, uf, latitude, longitude] from the municipality and state CSV texts. */
export function montarMunicipios(csvMunicipios, csvEstados) {
  const ufs = new Map(lerCsv(csvEstados).map((e) => [e.codigo_uf.trim(), e.uf.trim()]));
  const linhas = lerCsv(csvMunicipios).map((m) => {
    const uf = ufs.get(m.codigo_uf.trim());
    if (!uf) throw new Error(`estado desconhecido ${m.codigo_uf} em ${m.nome}`);
    const lat = Number(m.latitude);
    const lon = Number(m.longitude);
    if (!m.nome.trim() || !Number.isFinite(lat) || !Number.isFinite(lon))
      throw new Error(`linha inválida: ${JSON.stringify(m)}`);
    return [m.nome.trim(), uf, arredondar(lat), arredondar(lon)];
  });
  linhas.sort((a, b) => compararCodigo(a[0], b[0]) || compararCodigo(a[1], b[1]));
  const vistos = new Set();
  for (const [nome, uf] of linhas) {
    const k = `${nome}\u0000${uf}`;
    if (vistos.has(k)) throw new Error(`município repetido: ${nome} (${uf})`);
    vistos.add(k);
  }
  return linhas;
}

/**
 * Rows [nome, nomeAscii, pais, regiao, latitude, longitude, populacao] of the `quantas` most populous
 * cities. `cidades`: {cityId, name, country, adminCode, population, loc: {coordinates: [lon, lat]}};
 * `regioes`: [{code: "CC.XX", name}]; Brazilian regions become state codes through `estados`
 * ([{uf, nome}]).
 */
export function montarCidadesMundo(cidades, regioes, estados, quantas) {
  const nomeRegiao = new Map(regioes.map((r) => [r.code, r.name]));
  const ufPorNome = new Map(estados.map((e) => [normalizar(e.nome), e.uf]));
  // GeoNames writes the capital's district in English.
  ufPorNome.set('federal district', 'DF');
  const ordenadas = cidades
    .filter((c) => Number.isFinite(c.population) && c.population > 0 && c.name)
    .sort((a, b) => b.population - a.population || Number(a.cityId) - Number(b.cityId))
    .slice(0, quantas);
  return ordenadas.map((c) => {
    let regiao = nomeRegiao.get(`${c.country}.${c.adminCode}`) ?? '';
    if (c.country === 'BR') {
      const uf = ufPorNome.get(normalizar(regiao));
      if (!uf) throw new Error(`estado brasileiro desconhecido: ${regiao} (${c.name})`);
      regiao = uf;
    }
    const [lon, lat] = c.loc.coordinates;
    return [c.name, paraAscii(c.name, c.country), c.country, regiao, arredondar(lat), arredondar(lon), c.population];
  });
}

/** A page module whose default export is the table, held as one JSON text parsed at load. */
export function moduloDaTabela(comentario, tipo, linhas) {
  const json = JSON.stringify(linhas).replace(/\\/g, '\\\\').replace(/'/g, "\\'");
  return `// ${comentario}\n// Generated by web/ferramentas/gerar-cidades.mjs; do not edit.\nconst tabela: ${tipo}[] = JSON.parse('${json}');\nexport default tabela;\n`;
}
