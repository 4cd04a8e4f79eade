// The light/dark switch tile: one button showing whether Windows apps are dark.
import {
  BotaoAcao,
  Icone,
  Ladrilho,
  LadrilhoCarregando,
  LadrilhoIndisponivel,
  invoke,
  nomeDoWidget,
  useConsulta,
  type PropsCompacto,
} from '../base';
import { chaveDoTitulo, motivoSemTroca, oposto } from './logica';
import { t } from './textos';

export function CompactoTema(_: PropsCompacto) {
  const { valor, setValor, lido, falha } = useConsulta('tema_windows', {}, 5000);
  if (!lido) return <LadrilhoCarregando nome="tema" falha={falha} />;
  if (valor === null)
    return <LadrilhoIndisponivel nome="tema" rotulo={nomeDoWidget({ id: 'tema', nome: 'Tema claro ou escuro' })} />;
  const escuro = valor.escuro;
  const rotulo = nomeDoWidget({ id: 'tema', nome: 'Tema claro ou escuro' });
  const motivo = motivoSemTroca(valor);
  if (motivo)
    return (
      <LadrilhoIndisponivel
        nome={escuro ? 'luaCheia' : 'sol'}
        rotulo={rotulo}
        estado={t(motivo[0])}
        title={t(motivo[1])}
      />
    );
  const agir = () => {
    const antes = valor;
    setValor(oposto(antes));
    return invoke('tema_windows', { escuro: !escuro }).then(
      (novo) => setValor(novo),
      (e: unknown) => {
        setValor(antes);
        throw e;
      },
    );
  };
  return (
    <BotaoAcao titulo={t(chaveDoTitulo(valor))} ativo={escuro} className="tema" agir={agir}>
      <Ladrilho icone={<Icone nome={escuro ? 'luaCheia' : 'sol'} />} rotulo={rotulo} rotuloSoGrande />
    </BotaoAcao>
  );
}
