// The glass's shaders: a full-canvas quad, and the frosted, tinted background with a lens under each tile.

export const sombreadorDeVertices = `#version 300 es
in vec2 a_pos;
void main() { gl_Position = vec4(a_pos, 0.0, 1.0); }
`;

export const sombreadorDeFragmentos = `#version 300 es
precision highp float;
uniform sampler2D u_fundo;
uniform vec2 u_tam;
uniform vec4 u_caixas[48];
uniform int u_n;
uniform float u_raio;
uniform vec4 u_tinta;
out vec4 cor;

// The frame arrives as BGRX.
vec3 fundo(vec2 p) {
  return texture(u_fundo, clamp(p / u_tam, 0.0, 1.0)).bgr;
}

vec3 fosco(vec2 p, float passo) {
  vec3 soma = vec3(0.0);
  float pesos = 0.0;
  for (int i = -2; i <= 2; i++) {
    for (int j = -2; j <= 2; j++) {
      float w = exp(-float(i * i + j * j) / 4.5);
      soma += fundo(p + vec2(float(i), float(j)) * passo) * w;
      pesos += w;
    }
  }
  return soma / pesos;
}

float luminancia(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }

vec3 tingir(vec3 c, bool dentro) {
  float l = luminancia(c);
  vec3 cinza = vec3(l);
  if (u_tinta.r >= 0.5) {
    float precisa = 1.0 - smoothstep(0.20, 0.82, l);
    float opacidade = mix(dentro ? 0.84 : 0.86, 0.96, precisa);
    return mix(mix(cinza, c, 0.16), u_tinta.rgb, opacidade);
  }
  c = mix(cinza, c, dentro ? 1.38 : 1.12);
  if (dentro) c = clamp(c, 0.0, 1.0);
  float precisa = smoothstep(0.12, 0.68, l);
  float opacidade = dentro ? mix(0.68, 0.96, precisa) : mix(0.74, 0.98, precisa);
  return mix(c, u_tinta.rgb, u_tinta.a * opacidade);
}

float distanciaDaCaixa(vec2 p, vec4 b, float r) {
  vec2 meio = b.zw * 0.5;
  vec2 q = abs(p - (b.xy + meio)) - meio + r;
  return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}

float distancia(vec2 p, out int qual) {
  float d = 1e9;
  qual = -1;
  for (int i = 0; i < 48; i++) {
    if (i >= u_n) break;
    float di = distanciaDaCaixa(p, u_caixas[i], u_raio);
    if (di < d) { d = di; qual = i; }
  }
  return d;
}

void main() {
  vec2 p = vec2(gl_FragCoord.x, u_tam.y - gl_FragCoord.y);
  int qual;
  float d = distancia(p, qual);
  vec3 c;
  if (qual < 0 || d >= 0.0) {
    c = tingir(fosco(p, 4.2), false);
  } else {
    int ignorar;
    vec2 grad = vec2(
      distancia(p + vec2(1.0, 0.0), ignorar) - distancia(p - vec2(1.0, 0.0), ignorar),
      distancia(p + vec2(0.0, 1.0), ignorar) - distancia(p - vec2(0.0, 1.0), ignorar));
    vec2 n = normalize(grad + 0.00001);
    float t = clamp(1.0 + d / 18.0, 0.0, 1.0);
    float curva = t * t;
    c = tingir(fosco(p - n * curva * 22.0, 1.1), true);
    vec4 b = u_caixas[qual];
    float a = clamp((p.y - b.y) / max(b.w, 1.0), 0.0, 1.0);
    c += (1.0 - a) * 0.055;
    c *= 1.0 - a * 0.035;
    float borda = smoothstep(0.0, 1.2, -d) * (1.0 - smoothstep(1.2, 3.4, -d));
    float luz = clamp(dot(n, normalize(vec2(-0.5, -0.85))), 0.0, 1.0);
    c += borda * (0.14 + 0.34 * luz) + curva * 0.06;
  }
  cor = vec4(clamp(c, 0.0, 1.0), 1.0);
}
`;
