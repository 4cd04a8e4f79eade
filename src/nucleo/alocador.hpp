#pragma once
// The memory allocator's arenas. glibc gives a thread that allocates while
// another holds its arena an arena of its own, up to eight per core, and every
// arena keeps the free pages between its live blocks. The command pool starts
// a thread for each command that finds none idle (the pages' first reads run
// dozens at once), beside the program's workers and the threads GLib, GDBus
// and WebKit run in the process: left alone they made 24 arenas by the time
// the bar and its spare panel were up and 36 after a short soak, with 5 to
// 9 MiB free in them. They allocate little and seldom at the same moment, so
// two arenas (the main thread's and one the others share) serve them without
// waiting on each other.

namespace trelvo::nucleo {

inline constexpr int kArenasDoAlocador = 2;

// At the program's start, before its threads: the allocator fixes its limit
// once a few arenas exist, and a later call changes nothing.
void limitar_arenas_do_alocador();

// How many arenas the allocator has now (its own report); 0 when it does not
// report them (a sanitizer's allocator).
int arenas_do_alocador();

}  // namespace trelvo::nucleo
