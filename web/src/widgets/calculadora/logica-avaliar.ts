// Expression evaluator of the calculator: a small recursive-descent parser over doubles.
// Nesting and chained signs are capped so that a pasted monster gives no result instead of
// exhausting the call stack.

export const profundidadeMaxima = 200;

class SemResultado extends Error {}

function normalizar(texto: string): string {
  return texto
    .replace(/\s+/gu, '')
    .replace(/×/g, '*')
    .replace(/÷/g, '/')
    .replace(/\u2212/g, '-');
}

function ehDigito(c: string | undefined): boolean {
  return c !== undefined && c >= '0' && c <= '9';
}

class Analisador {
  private pos = 0;
  private profundidade = 0;

  constructor(private readonly t: string) {}

  avaliar(): number {
    const v = this.expressao();
    if (this.pos !== this.t.length) throw new SemResultado();
    return v;
  }

  private entrar(): void {
    if (++this.profundidade > profundidadeMaxima) throw new SemResultado();
  }

  private sair(): void {
    this.profundidade--;
  }

  private expressao(): number {
    let v = this.termo();
    for (;;) {
      const c = this.t[this.pos];
      if (c === '+') {
        this.pos++;
        v += this.termo();
      } else if (c === '-') {
        this.pos++;
        v -= this.termo();
      } else {
        return v;
      }
    }
  }

  private termo(): number {
    let v = this.fator();
    for (;;) {
      const c = this.t[this.pos];
      if (c === '*') {
        this.pos++;
        v *= this.fator();
      } else if (c === '/') {
        this.pos++;
        const d = this.fator();
        // Any division by zero is undefined, even when a later step would hide the infinity.
        if (d === 0) throw new SemResultado();
        v /= d;
      } else {
        return v;
      }
    }
  }

  private fator(): number {
    this.entrar();
    try {
      const c = this.t[this.pos];
      if (c === '-') {
        this.pos++;
        return -this.fator();
      }
      if (c === '+') {
        this.pos++;
        return this.fator();
      }
      let v = this.primario();
      if (this.t[this.pos] === '%') {
        this.pos++;
        v /= 100;
      }
      if (this.t[this.pos] === '^') {
        this.pos++;
        v = Math.pow(v, this.fator());
      }
      return v;
    } finally {
      this.sair();
    }
  }

  private primario(): number {
    if (this.t[this.pos] === '(') {
      this.pos++;
      this.entrar();
      try {
        const v = this.expressao();
        if (this.t[this.pos] !== ')') throw new SemResultado();
        this.pos++;
        return v;
      } finally {
        this.sair();
      }
    }
    return this.numero();
  }

  private numero(): number {
    const inicio = this.pos;
    let inteiros = 0;
    while (ehDigito(this.t[this.pos])) {
      this.pos++;
      inteiros++;
    }
    let fracao = 0;
    let temPonto = false;
    const c = this.t[this.pos];
    if (c === '.' || c === ',') {
      temPonto = true;
      this.pos++;
      while (ehDigito(this.t[this.pos])) {
        this.pos++;
        fracao++;
      }
    }
    if (inteiros === 0 && (!temPonto || fracao === 0)) throw new SemResultado();
    return Number(this.t.slice(inicio, this.pos).replace(',', '.'));
  }
}

/** A finite number, or null when the text is not a complete valid expression. */
export function avaliarExpressao(texto: string): number | null {
  const t = normalizar(texto);
  if (t === '') return null;
  try {
    const v = new Analisador(t).avaliar();
    if (!Number.isFinite(v)) return null;
    return v === 0 ? 0 : v; // no "-0" on the display
  } catch (e) {
    if (e instanceof SemResultado || e instanceof RangeError) return null;
    throw e;
  }
}
