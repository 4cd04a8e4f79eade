import './estilos/base.css';
import './estilos/ladrilho.css';
import './estilos/painel.css';
import './aquecer';
import { iniciarPagina } from './inicio';

iniciarPagina();
