#pragma once

#include <unistd.h>

namespace trelvo::nucleo {

// Owns a file descriptor and closes it when it goes out of scope; `soltar`
// gives it up to another owner.
class Descritor {
public:
    explicit Descritor(int fd = -1) : fd_(fd) {}
    Descritor(const Descritor&) = delete;
    Descritor& operator=(const Descritor&) = delete;
    ~Descritor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }
    int soltar() {
        const int f = fd_;
        fd_ = -1;
        return f;
    }

private:
    int fd_;
};

}  // namespace trelvo::nucleo
