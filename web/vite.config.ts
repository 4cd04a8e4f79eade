import { fileURLToPath } from 'node:url';
import { defineConfig } from 'vitest/config';

// The bundle is embedded in the executable: fixed folder, hashed names, no public dir.
export default defineConfig({
  base: './',
  publicDir: false,
  esbuild: { jsx: 'automatic', jsxImportSource: 'preact' },
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    target: 'es2022',
    modulePreload: false,
    assetsInlineLimit: 0,
    cssCodeSplit: false,
    rollupOptions: {
      output: {
        // The two city tables keep names of their own beside the page's chunks.
        manualChunks(id) {
          if (id.endsWith('/dados/cidades-br.ts')) return 'municipios';
          if (id.endsWith('/dados/cidades-mundo.ts')) return 'cidades-mundo';
          return undefined;
        },
      },
    },
  },
  test: {
    environment: 'happy-dom',
    globals: true,
    root: fileURLToPath(new URL('..', import.meta.url)),
    include: ['tests/**/web/**/*.test.{ts,tsx}'],
  },
});
