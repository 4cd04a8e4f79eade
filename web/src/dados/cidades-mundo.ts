// World cities, loaded on demand by the city picker.
export const cidadesMundo: readonly unknown[] = [];
