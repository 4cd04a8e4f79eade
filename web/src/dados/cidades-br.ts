// Brazilian municipalities, loaded on demand by the city picker.
export const municipios: readonly unknown[] = [];
