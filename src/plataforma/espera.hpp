#pragma once
// A wait on descriptors with a time limit that another thread can cut
// short, for a worker that sleeps until its source has something to say.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <span>
#include <string>

namespace trelvo::plataforma {

// How a wait on several descriptors ended.
struct FimDaEspera {
    enum class Tipo { pronto, tempo, cortada, falha } tipo = Tipo::tempo;
    // pronto: the first descriptor of the list that has something to say
    // (data, a hang-up or an error: reading it tells which).
    std::size_t indice = 0;
    std::string texto;  // falha: the system's wording
};

class EsperaCortavel {
public:
    EsperaCortavel();
    ~EsperaCortavel();
    EsperaCortavel(const EsperaCortavel&) = delete;
    EsperaCortavel& operator=(const EsperaCortavel&) = delete;

    // Until `descritor` is readable (true), the time passed or cortar()
    // (false). With descritor -1, only the time or the cut end it.
    bool esperar(int descritor, std::chrono::milliseconds ate);
    // Until one of `descritores` is readable, the time passed, cortar(), or
    // the wait itself failed. A cut wins over a descriptor ready at the same
    // time. An empty list waits for the time or the cut alone.
    FimDaEspera esperar_algum(std::span<const int> descritores, std::chrono::milliseconds ate);
    // From any thread; this and every later wait return at once.
    void cortar();
    bool cortada() const;

private:
    int acordar_ = -1;  // eventfd, written once by cortar
    std::atomic<bool> cortada_{false};
};

}  // namespace trelvo::plataforma
