import './estilos/base.css';
import './estilos/ladrilho.css';
import './estilos/painel.css';
import { carregarCidadesMundo, carregarMunicipios } from './dados/cidades';
import { iniciarPagina } from './inicio';

// Keeps the on-demand city tables in the build until the city picker uses them.
Object.assign(globalThis, { __trelvoCidades: { carregarMunicipios, carregarCidadesMundo } });

iniciarPagina();
