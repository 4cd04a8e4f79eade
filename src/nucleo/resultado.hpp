#pragma once
// Failures are values: a command or helper answers either its value or one
// Portuguese error text.
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace trelvo::nucleo {

struct Erro {
    std::string texto;
};

inline Erro erro(std::string texto) { return Erro{std::move(texto)}; }

template <typename T>
class Resultado {
public:
    Resultado(T valor) : v_(std::in_place_index<0>, std::move(valor)) {}
    Resultado(Erro e) : v_(std::in_place_index<1>, std::move(e)) {}

    bool ok() const { return v_.index() == 0; }
    explicit operator bool() const { return ok(); }
    T& valor() & { return std::get<0>(v_); }
    const T& valor() const& { return std::get<0>(v_); }
    T&& valor() && { return std::get<0>(std::move(v_)); }
    T* operator->() { return &std::get<0>(v_); }
    const T* operator->() const { return &std::get<0>(v_); }
    T& operator*() & { return std::get<0>(v_); }
    const T& operator*() const& { return std::get<0>(v_); }
    const std::string& erro() const { return std::get<1>(v_).texto; }

private:
    std::variant<T, Erro> v_;
};

// Success or an error text, for operations with nothing to give back.
class Status {
public:
    Status() = default;
    Status(Erro e) : erro_(std::move(e.texto)) {}
    static Status sucesso() { return Status(); }
    bool ok() const { return !erro_.has_value(); }
    explicit operator bool() const { return ok(); }
    const std::string& erro() const { return *erro_; }

private:
    std::optional<std::string> erro_;
};

}  // namespace trelvo::nucleo
