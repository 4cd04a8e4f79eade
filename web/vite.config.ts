import { fileURLToPath } from 'node:url';
import { defineConfig } from 'vitest/config';

// The bundle is embedded in the executable: fixed folder, hashed names, no public dir.
export default defineConfig({
  base: './',
  // The system whose facilities the page's texts name: the Linux build unless told otherwise.
  define: { __TRELVO_SISTEMA__: JSON.stringify(process.env.TRELVO_SISTEMA === 'windows' ? 'windows' : 'linux') },
  publicDir: false,
  esbuild: { jsx: 'automatic', jsxImportSource: 'preact' },
  // Workers load as modules from the page's own scheme (the security policy allows 'self' only).
  worker: { format: 'es' },
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    target: 'es2022',
    modulePreload: false,
    assetsInlineLimit: 0,
    cssCodeSplit: false,
    rollupOptions: {
      output: {
        entryFileNames: 'assets/index-[hash].js',
        chunkFileNames: (chunk) =>
          chunk.name === 'cidades-br' ? 'assets/municipios-[hash].js' : 'assets/[name]-[hash].js',
        assetFileNames: (asset) =>
          asset.names?.some((n) => n.endsWith('.css'))
            ? 'assets/index-[hash][extname]'
            : 'assets/[name]-[hash][extname]',
      },
    },
  },
  test: {
    environment: 'happy-dom',
    globals: true,
    root: fileURLToPath(new URL('..', import.meta.url)),
    include: ['tests/**/web/**/*.test.{ts,tsx}'],
    setupFiles: ['tests/contexto/web/preparo.ts'],
    // The views' expected hours are written for UTC; a developer's own zone must not change them.
    env: { TZ: 'UTC' },
    // A 2-core CI machine compiling a lazily imported view can pass 5 s.
    testTimeout: 20000,
  },
});
