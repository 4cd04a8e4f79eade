#pragma once
// Notices that the contents of a few folders changed (an entry added,
// removed, renamed, written or its attributes changed), for a worker that
// sleeps until something it reads from those folders may differ. No thread
// of its own: the worker waits on the descriptor and takes the notices.
#include <filesystem>
#include <memory>
#include <vector>

namespace trelvo::plataforma {

class AvisosDePastas {
public:
    virtual ~AvisosDePastas() = default;
    // Readable while notices wait to be taken.
    virtual int descritor() const = 0;
    // Takes the waiting notices without blocking; true when one of them
    // is about a watched folder (or notices were lost, which counts as one).
    virtual bool tomar() = 0;
};

// The folders and the folders inside them. A folder that does not exist
// yet is watched for through its nearest existing parent, which only counts
// the entry that leads to it. Nullptr when the system gives no such notices
// (logged once at "aviso"); the caller then reads again on a period.
std::unique_ptr<AvisosDePastas> vigiar_pastas(const std::vector<std::filesystem::path>& pastas);

}  // namespace trelvo::plataforma
