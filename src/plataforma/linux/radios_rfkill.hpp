#pragma once
// Radios through rfkill: read from its sysfs class folder, switched by
// writing change events to its device node.
#include <filesystem>
#include <memory>

#include "plataforma/radios.hpp"

namespace trelvo::plataforma {

std::unique_ptr<Radios> criar_radios_rfkill(std::filesystem::path pasta = "/sys/class/rfkill",
                                            std::filesystem::path dispositivo = "/dev/rfkill");

}  // namespace trelvo::plataforma
