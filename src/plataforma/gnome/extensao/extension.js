// Exports the session's windows and their actions on the session bus for
// the Velunor bar (GNOME Shell gives Wayland clients no window list of its
// own). Only the bar may read the list or act: the caller whose connection
// owns the bar's name on the session bus (as the Shell checks the callers of
// its own restricted calls). The change signal carries a counter, never a
// window's title.
'use strict';

const { Gio, GLib, Meta, Shell } = imports.gi;
const Main = imports.ui.main;

const NOME = 'org.trelvo.JanelasDoGnome';
const CAMINHO = '/org/trelvo/JanelasDoGnome';
const VERSAO = 2;
// The name the bar owns on the session bus while it runs.
const NOME_DA_BARRA = 'org.trelvo.Barra';
// Bounds on what goes out: a title's length, the list's length.
const MAX_TITULO = 512;
const MAX_TEXTO = 255;
const MAX_JANELAS = 512;

const XML = `<node>
  <interface name="org.trelvo.JanelasDoGnome">
    <method name="Versao"><arg type="u" direction="out"/></method>
    <method name="Lista">
      <arg type="a(tssubbtbbi)" direction="out"/>
    </method>
    <method name="Ativar"><arg type="t" direction="in"/><arg type="b" direction="out"/></method>
    <method name="Minimizar"><arg type="t" direction="in"/><arg type="b" direction="out"/></method>
    <method name="Restaurar"><arg type="t" direction="in"/><arg type="b" direction="out"/></method>
    <method name="Fechar"><arg type="t" direction="in"/><arg type="b" direction="out"/></method>
    <method name="NovaJanela"><arg type="s" direction="in"/><arg type="b" direction="out"/></method>
    <signal name="Mudou"><arg type="t"/></signal>
  </interface>
</node>`;

function cortar(texto, max) {
    const s = texto || '';
    return s.length > max ? s.slice(0, max) : s;
}

class Exportador {
    constructor() {
        this._serie = 0;
        this._janelas = new Map(); // MetaWindow -> its signal ids
        this._globais = [];
        this._adiado = 0;
        this._permitida = null; // the unique name that owned the bar's name when it last called
        this._dono = 0;
        this._vigiaDeNomes = 0;
    }

    ligar() {
        this._objeto = Gio.DBusExportedObject.wrapJSObject(XML, this);
        this._objeto.export(Gio.DBus.session, CAMINHO);
        this._dono = Gio.bus_own_name_on_connection(Gio.DBus.session, NOME, Gio.BusNameOwnerFlags.NONE, null, null);
        // The bar's name changing hands ends the admission of its last owner.
        this._vigiaDeNomes = Gio.DBus.session.signal_subscribe('org.freedesktop.DBus', 'org.freedesktop.DBus',
            'NameOwnerChanged', '/org/freedesktop/DBus', NOME_DA_BARRA, Gio.DBusSignalFlags.NONE,
            () => {
                this._permitida = null;
            });
        const d = global.display;
        this._globais.push([d, d.connect('window-created', (_d, w) => {
            this._seguir(w);
            this._mudou();
        })]);
        this._globais.push([d, d.connect('notify::focus-window', () => this._mudou())]);
        const wm = global.workspace_manager;
        this._globais.push([wm, wm.connect('active-workspace-changed', () => this._mudou())]);
        for (const a of global.get_window_actors())
            this._seguir(a.meta_window);
    }

    desligar() {
        if (this._adiado)
            GLib.source_remove(this._adiado);
        this._adiado = 0;
        for (const [o, id] of this._globais)
            o.disconnect(id);
        this._globais = [];
        for (const [w, ids] of this._janelas)
            for (const id of ids)
                w.disconnect(id);
        this._janelas.clear();
        if (this._vigiaDeNomes)
            Gio.DBus.session.signal_unsubscribe(this._vigiaDeNomes);
        this._vigiaDeNomes = 0;
        if (this._dono)
            Gio.bus_unown_name(this._dono);
        this._dono = 0;
        if (this._objeto)
            this._objeto.unexport();
        this._objeto = null;
        this._permitida = null;
    }

    _seguir(w) {
        if (!w || this._janelas.has(w))
            return;
        const ids = ['notify::title', 'notify::wm-class', 'notify::minimized', 'notify::skip-taskbar',
            'workspace-changed', 'notify::window-type'].map(s => w.connect(s, () => this._mudou()));
        ids.push(w.connect('unmanaged', () => {
            for (const id of this._janelas.get(w) || [])
                w.disconnect(id);
            this._janelas.delete(w);
            this._mudou();
        }));
        this._janelas.set(w, ids);
    }

    // Changes come in bursts (a window maps with its title, class and
    // focus): one signal for each burst.
    _mudou() {
        if (this._adiado)
            return;
        this._adiado = GLib.timeout_add(GLib.PRIORITY_DEFAULT, 30, () => {
            this._adiado = 0;
            this._serie += 1;
            if (this._objeto)
                this._objeto.emit_signal('Mudou', new GLib.Variant('(t)', [this._serie]));
            return GLib.SOURCE_REMOVE;
        });
    }

    _listaveis() {
        const r = [];
        for (const w of this._janelas.keys()) {
            if (w.skip_taskbar)
                continue;
            const t = w.get_window_type();
            if (t !== Meta.WindowType.NORMAL && t !== Meta.WindowType.DIALOG &&
                t !== Meta.WindowType.MODAL_DIALOG && t !== Meta.WindowType.UTILITY)
                continue;
            r.push(w);
        }
        // Oldest first, as a window list is read.
        r.sort((a, b) => a.get_stable_sequence() - b.get_stable_sequence());
        return r.slice(0, MAX_JANELAS);
    }

    _achar(id) {
        for (const w of this._listaveis())
            if (w.get_id() === id)
                return w;
        return null;
    }

    // The caller must be the connection that owns the bar's name, asked of
    // the bus itself (the bus delivers the change of owner before any later
    // call, so a bar that just took the name is seen); an admission lasts
    // while the name stays with it.
    _verificar(invocation, seguir) {
        const nome = invocation.get_sender();
        if (nome && nome === this._permitida) {
            this._responder(invocation, true, seguir);
            return;
        }
        Gio.DBus.session.call('org.freedesktop.DBus', '/org/freedesktop/DBus', 'org.freedesktop.DBus',
            'GetNameOwner', new GLib.Variant('(s)', [NOME_DA_BARRA]), new GLib.VariantType('(s)'),
            Gio.DBusCallFlags.NONE, 2000, null, (c, res) => {
                let ok = false;
                try {
                    const [dono] = c.call_finish(res).deep_unpack();
                    ok = !!nome && dono === nome;
                } catch (e) {
                    ok = false;
                }
                if (ok)
                    this._permitida = nome;
                this._responder(invocation, ok, seguir);
            });
    }

    _responder(invocation, ok, seguir) {
        if (!ok) {
            invocation.return_dbus_error('org.freedesktop.DBus.Error.AccessDenied',
                `only the owner of ${NOME_DA_BARRA} may read or act on the windows`);
            return;
        }
        try {
            invocation.return_value(seguir());
        } catch (e) {
            invocation.return_dbus_error('org.freedesktop.DBus.Error.Failed', cortar(String(e), MAX_TEXTO));
        }
    }

    VersaoAsync(_params, invocation) {
        invocation.return_value(new GLib.Variant('(u)', [VERSAO]));
    }

    ListaAsync(_params, invocation) {
        this._verificar(invocation, () => {
            const rastreador = Shell.WindowTracker.get_default();
            const foco = global.display.focus_window;
            const area = global.workspace_manager.get_active_workspace();
            const itens = this._listaveis().map(w => {
                const app = rastreador.get_window_app(w);
                const pai = w.get_transient_for();
                const naAtual = w.is_on_all_workspaces() || w.get_workspace() === area;
                return [w.get_id(), cortar(w.get_title(), MAX_TITULO), cortar(w.get_wm_class(), MAX_TEXTO),
                    Math.max(0, w.get_pid()), w.minimized, w === foco, pai ? pai.get_id() : 0,
                    naAtual, w.get_client_type() === Meta.WindowClientType.X11, w.get_monitor()];
            });
            return new GLib.Variant('(a(tssubbtbbi))', [itens]);
        });
    }

    _agir(params, invocation, acao) {
        const [id] = params;
        this._verificar(invocation, () => {
            const w = this._achar(id);
            if (!w)
                return new GLib.Variant('(b)', [false]);
            acao(w);
            return new GLib.Variant('(b)', [true]);
        });
    }

    AtivarAsync(params, invocation) {
        this._agir(params, invocation, w => Main.activateWindow(w));
    }

    MinimizarAsync(params, invocation) {
        this._agir(params, invocation, w => w.minimize());
    }

    RestaurarAsync(params, invocation) {
        this._agir(params, invocation, w => w.unminimize());
    }

    FecharAsync(params, invocation) {
        this._agir(params, invocation, w => w.delete(global.get_current_time()));
    }

    // Only an installed application, by its desktop id.
    NovaJanelaAsync(params, invocation) {
        const [pedido] = params;
        this._verificar(invocation, () => {
            if (typeof pedido !== 'string' || pedido.length > MAX_TEXTO || !/^[A-Za-z0-9._-]+$/.test(pedido))
                return new GLib.Variant('(b)', [false]);
            const sistema = Shell.AppSystem.get_default();
            const id = pedido.endsWith('.desktop') ? pedido : `${pedido}.desktop`;
            const app = sistema.lookup_app(id) || sistema.lookup_startup_wmclass(pedido) ||
                sistema.lookup_desktop_wmclass(pedido);
            if (!app)
                return new GLib.Variant('(b)', [false]);
            app.open_new_window(-1);
            return new GLib.Variant('(b)', [true]);
        });
    }
}

let exportador = null;

function init() {
}

function enable() {
    exportador = new Exportador();
    exportador.ligar();
}

function disable() {
    if (exportador)
        exportador.desligar();
    exportador = null;
}
