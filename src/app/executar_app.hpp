#pragma once
namespace trelvo::app {
// The entry of the bar: a one-shot mode, or the normal start. Gives the
// process's exit code.
int executar_app(int argc, char** argv);
// The normal start once the single-instance check passed and the fatal-error
// hook is in place: configuration, application on the shell, event loop.
int iniciar_barra(int argc, char** argv);
}  // namespace trelvo::app
