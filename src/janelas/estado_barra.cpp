#include "janelas/estado_barra.hpp"

#include <algorithm>

#include "janelas/texto.hpp"
#include "nucleo/utf8.hpp"

namespace trelvo::janelas {

void to_json(nucleo::Json& j, const Fixado& f) { nucleo::escrever_registro(j, f); }
void to_json(nucleo::Json& j, const JanelaAberta& a) { nucleo::escrever_registro(j, a); }
void to_json(nucleo::Json& j, const EstadoBarra& e) { nucleo::escrever_registro(j, e); }

std::optional<std::string> texto_da_falta(plataforma::FaltaNaLista f) {
    switch (f) {
        case plataforma::FaltaNaLista::nenhuma:
            return std::nullopt;
        case plataforma::FaltaNaLista::extensao_do_gnome:
            return "extensao-gnome";
        case plataforma::FaltaNaLista::extensao_do_gnome_nova:
            return "extensao-gnome-nova";
        case plataforma::FaltaNaLista::lista_do_compositor:
            return "lista-do-compositor";
    }
    return std::nullopt;
}

std::string serializar_estado_barra(const EstadoBarra& e) {
    // Texts are made valid UTF-8 where they are read; replace anyway rather
    // than fail a publication.
    return nucleo::Json(e).dump(-1, ' ', false, nucleo::Json::error_handler_t::replace);
}

bool janela_listavel(const plataforma::LeituraJanela& j, std::uint32_t pid_proprio) {
    if (!j.visivel) return false;
    if (j.tem_dono) return false;
    if (j.ferramenta && !j.de_app) return false;
    if (j.titulo.empty()) return false;
    if (j.encoberta) return false;
    return j.pid != pid_proprio;
}

std::string titulo_da_janela(std::string_view bruto) {
    return cortar_em_utf16(nucleo::utf8_com_substituicao(bruto), kMaximoDoTitulo);
}

void ordenar_janelas(std::vector<JanelaAberta>& janelas) {
    std::vector<std::pair<std::string, JanelaAberta>> chaves;
    chaves.reserve(janelas.size());
    for (auto& j : janelas) chaves.emplace_back(minusculas_unicode(j.exe), std::move(j));
    std::stable_sort(chaves.begin(), chaves.end(), [](const auto& a, const auto& b) {
        // std::string compares as unsigned bytes; a proper prefix first.
        if (const int c = a.first.compare(b.first); c != 0) return c < 0;
        return a.second.id < b.second.id;
    });
    janelas.clear();
    for (auto& [_, j] : chaves) janelas.push_back(std::move(j));
}

void ListaDeAtencao::anotar(nucleo::IdJanela janela, bool pisca) {
    std::lock_guard lk(m_);
    std::erase(janelas_, janela);
    if (pisca) janelas_.push_back(janela);
}

bool ListaDeAtencao::contem(nucleo::IdJanela janela) const {
    std::lock_guard lk(m_);
    return std::find(janelas_.begin(), janelas_.end(), janela) != janelas_.end();
}

void ListaDeAtencao::podar(nucleo::IdJanela em_frente, const std::vector<nucleo::IdJanela>& listadas) {
    std::lock_guard lk(m_);
    std::erase_if(janelas_, [&](nucleo::IdJanela j) {
        return j == em_frente || std::find(listadas.begin(), listadas.end(), j) == listadas.end();
    });
}

std::vector<nucleo::IdJanela> ListaDeAtencao::copia() const {
    std::lock_guard lk(m_);
    return janelas_;
}

EstadoBarra EstadoJanelas::copiar() const {
    std::lock_guard lk(m_);
    return cache_ ? *cache_ : EstadoBarra{};
}

bool EstadoJanelas::publicado() const {
    std::lock_guard lk(m_);
    return cache_.has_value();
}

void EstadoJanelas::publicar(EstadoBarra novo) {
    std::lock_guard lk(m_);
    cache_ = std::move(novo);
}

bool EstadoJanelas::janela_listada(nucleo::IdJanela janela) const {
    std::lock_guard lk(m_);
    if (!cache_) return false;
    return std::any_of(cache_->janelas.begin(), cache_->janelas.end(),
                       [&](const JanelaAberta& j) { return j.id == janela; });
}

EstadoJanelas& estado_janelas() {
    static EstadoJanelas* e = new EstadoJanelas();  // threads may still read it while the process ends
    return *e;
}

EstadoBarra copiar_estado_barra() { return estado_janelas().copiar(); }

void anotar_atencao(nucleo::IdJanela janela, bool pisca) {
    auto& e = estado_janelas();
    e.atencao.anotar(janela, pisca);
    e.acordar_vigia();
}

}  // namespace trelvo::janelas
