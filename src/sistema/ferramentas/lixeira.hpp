#pragma once
// The user's Trash in the freedesktop.org layout:
// the home Trash and, on every other mounted volume, $topdir/.Trash/$uid (in
// a sticky .Trash shared by all users) and $topdir/.Trash-$uid. Counting and
// emptying never go through a link: a Trash folder that is a link is not
// used, and a link inside is removed itself, never what it points at.
#include <filesystem>
#include <system_error>
#include <vector>

#include "sistema/ferramentas/pequenas.hpp"

namespace trelvo::sistema {

// The Trash folders of one volume's top folder that are really this user's:
// real folders (no links), owned by uid, the shared .Trash sticky.
std::vector<std::filesystem::path> lixeiras_do_volume(const std::filesystem::path& topo, unsigned uid);

// Every Trash folder: the home one first, each folder once (by device and
// inode), whatever mount or path reaches it.
std::vector<std::filesystem::path> lixeiras_do_usuario(const std::filesystem::path& casa,
                                                       const std::vector<std::filesystem::path>& topos, unsigned uid);

ConteudoLixeira medir_lixeiras(const std::vector<std::filesystem::path>& lixeiras);

// Removes a file, a link (itself) or a folder with everything in it, walking
// folders by descriptor (openat, unlinkat) so that a link swapped in at any
// moment is removed and never followed; a folder deeper than 256 levels
// stays. The emptying of a Trash removes its entries with it.
void remover_sem_seguir(const std::filesystem::path& caminho, std::error_code& ec);

}  // namespace trelvo::sistema
