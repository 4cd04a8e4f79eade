// Only ever installed by com-gnome on its private Shell: org.gnome.Shell.Eval answers in unsafe mode.
'use strict';

function init() {}

function enable() {
  global.context.unsafe_mode = true;
}

function disable() {
  global.context.unsafe_mode = false;
}
