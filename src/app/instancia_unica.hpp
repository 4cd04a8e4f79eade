#pragma once
namespace trelvo {
// Takes the single-instance lock; true when another copy already holds it.
// When no lock can be made at all, we count as the only copy.
bool verificar_instancia_unica();
}  // namespace trelvo
