#pragma once
// A wait on a descriptor with a time limit that another thread can cut
// short, for a worker that sleeps until its source has something to say.
#include <atomic>
#include <chrono>

namespace trelvo::plataforma {

class EsperaCortavel {
public:
    EsperaCortavel();
    ~EsperaCortavel();
    EsperaCortavel(const EsperaCortavel&) = delete;
    EsperaCortavel& operator=(const EsperaCortavel&) = delete;

    // Until `descritor` is readable (true), the time passed or cortar()
    // (false). With descritor -1, only the time or the cut end it.
    bool esperar(int descritor, std::chrono::milliseconds ate);
    // From any thread; this and every later wait return at once.
    void cortar();
    bool cortada() const;

private:
    int acordar_ = -1;  // eventfd, written once by cortar
    std::atomic<bool> cortada_{false};
};

}  // namespace trelvo::plataforma
