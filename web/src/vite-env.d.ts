/// <reference types="vite/client" />

/** The system this page is built for (vite.config.ts, from TRELVO_SISTEMA): its texts name that system's facilities. */
declare const __TRELVO_SISTEMA__: 'windows' | 'linux';
