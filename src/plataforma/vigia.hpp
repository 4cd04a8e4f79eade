#pragma once
// A watcher of something the desktop announces itself: it calls its
// callback, from a thread of its own, each time what it watches may have
// changed. Destroying it stops and joins that thread.
#include <functional>
#include <memory>

namespace trelvo::plataforma {

class Vigia {
public:
    virtual ~Vigia() = default;
};

using AoMudar = std::function<void()>;

}  // namespace trelvo::plataforma
