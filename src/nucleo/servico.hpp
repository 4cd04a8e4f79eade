#pragma once
// What runs from the program's start to its exit (a part of the running
// program that owns what it started), and the list that starts such parts
// in order and stops them in reverse.
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "nucleo/resultado.hpp"

namespace trelvo::nucleo {

class Servico {
public:
    virtual ~Servico() = default;
    // An error leaves nothing running; the service is then not stopped.
    virtual Status iniciar() = 0;
    // Stops what iniciar started and joins its threads; safe to call twice.
    virtual void parar() = 0;
};

// A service made of two functions, for the composition root's small pieces.
class ServicoDeFuncoes final : public Servico {
public:
    ServicoDeFuncoes(std::function<Status()> iniciar, std::function<void()> parar)
        : iniciar_(std::move(iniciar)), parar_(std::move(parar)) {}
    Status iniciar() override { return iniciar_ ? iniciar_() : Status::sucesso(); }
    void parar() override {
        if (parar_) parar_();
    }

private:
    std::function<Status()> iniciar_;
    std::function<void()> parar_;
};

// Services started one by one and stopped in the reverse order, each owned
// by the list. One that fails to start is not kept (its error is the
// caller's); only the started ones are stopped. A stop that throws is
// logged ("erro", under the given origin) and the others still stop.
class Servicos {
public:
    explicit Servicos(std::string origem = "servicos") : origem_(std::move(origem)) {}
    Servicos(const Servicos&) = delete;
    Servicos& operator=(const Servicos&) = delete;
    ~Servicos() { parar_todos(); }

    // Starts the service now and, when it started, keeps it to stop with
    // the others; a start that throws is an error like any other.
    Status iniciar(std::string nome, std::unique_ptr<Servico> s);
    // The same for a service of two functions.
    Status iniciar(std::string nome, std::function<Status()> iniciar, std::function<void()> parar);
    // Something already running: kept to stop with the others, once per name
    // while it runs (a second call under the same name is ignored).
    void registrar(std::string nome, std::function<void()> parar);
    // Stops the started ones, the last started first.
    void parar_todos();
    // Names of the running services, in start order.
    std::vector<std::string> em_execucao() const;

private:
    struct Item {
        std::string nome;
        std::unique_ptr<Servico> servico;
    };
    const std::string origem_;
    mutable std::mutex m_;
    std::vector<Item> iniciados_;  // under m_
};

}  // namespace trelvo::nucleo
