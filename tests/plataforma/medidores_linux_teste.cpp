// The Linux readers of the system widgets over fixture trees, and once over
// this machine's own /proc, /sys and /dev.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <map>

#include "ferramentas/arvore_de_arquivos.hpp"
#include "plataforma/linux/medidores_linux.hpp"

namespace fs = std::filesystem;
using namespace trelvo::plataforma;

namespace {

// One /proc/PID/stat line: flags is field 9, utime 14, stime 15.
std::string stat(int pid, const std::string& comm, unsigned long flags, unsigned long ut, unsigned long st) {
    char buf[256];
    std::snprintf(buf, sizeof buf, "%d (%s) S 1 1 1 0 -1 %lu 0 0 0 0 %lu %lu 0 0 20 0 1 0 100 0 0\n", pid, comm.c_str(),
                  flags, ut, st);
    return buf;
}

TEST(MedidasLinux, DuasCpusSomamALinhaGeralEContam) {
    ArvoreDeArquivos a;
    a.arquivo("proc/stat",
              "cpu  100 20 30 400 50 6 7 8 9 10\n"
              "cpu0 50 10 15 200 25 3 3 4 0 0\n"
              "cpu1 50 10 15 200 25 3 4 4 0 0\n"
              "intr 12345 0 0\nctxt 999\n");
    MedidasLinux m(a.raiz());
    auto t = m.processador();
    ASSERT_TRUE(t);
    EXPECT_EQ(t->total, 621u);   // user..steal; guest is already inside user
    EXPECT_EQ(t->ocioso, 450u);  // idle + iowait
    EXPECT_EQ(processadores_em(a.raiz()), 2u);

    a.arquivo("proc/stat", "cpu  1 2 x 4\n");
    EXPECT_FALSE(m.processador());
    a.apagar("proc/stat");
    EXPECT_FALSE(m.processador());
    EXPECT_EQ(processadores_em(a.raiz()), 1u);
}

TEST(MedidasLinux, MemoriaTotalEDisponivel) {
    ArvoreDeArquivos a;
    a.arquivo("proc/meminfo",
              "MemTotal:       16000000 kB\nMemFree:         1000000 kB\nMemAvailable:    4000000 kB\n");
    MedidasLinux m(a.raiz());
    auto mem = m.memoria();
    ASSERT_TRUE(mem);
    EXPECT_EQ(mem->total, 16000000ull * 1024);
    EXPECT_EQ(mem->disponivel, 4000000ull * 1024);
    a.arquivo("proc/meminfo", "MemTotal:       16000000 kB\nMemFree:         1000000 kB\n");
    EXPECT_FALSE(m.memoria());
}

// Up, backed by a device and not loopback; an interface plugged later shows
// in the next reading.
TEST(MedidasLinux, InterfacesContadasEUmaConectadaDepois) {
    ArvoreDeArquivos a;
    auto interface = [&](const std::string& nome, const std::string& estado, bool dispositivo, int tipo,
                         unsigned long rx, unsigned long tx) {
        const std::string p = "sys/class/net/" + nome + "/";
        a.arquivo(p + "operstate", estado + "\n").arquivo(p + "type", std::to_string(tipo) + "\n");
        a.arquivo(p + "statistics/rx_bytes", std::to_string(rx) + "\n");
        a.arquivo(p + "statistics/tx_bytes", std::to_string(tx) + "\n");
        if (dispositivo) a.pasta(p + "device");
    };
    interface("eth0", "up", true, 1, 1000, 500);
    interface("lo", "unknown", false, 772, 9999, 9999);
    interface("wlan0", "down", true, 1, 7, 7);
    interface("docker0", "up", false, 1, 8, 8);
    MedidasLinux m(a.raiz());
    auto r = m.rede();
    ASSERT_TRUE(r);
    EXPECT_EQ(*r, (ContadoresPorInterface{{"eth0", {1000, 500}}}));

    interface("usb0", "up", true, 1, 42, 24);
    r = m.rede();
    ASSERT_TRUE(r);
    EXPECT_EQ(*r, (ContadoresPorInterface{{"eth0", {1000, 500}}, {"usb0", {42, 24}}}));

    a.apagar("sys/class/net");
    EXPECT_FALSE(m.rede());
}

struct CasoBateria {
    const char* nome;
    std::map<std::string, std::string> arquivos;
    std::optional<EstadoBateria> esperado;
};

TEST(BateriaLinux, CarregandoDescarregandoEAusente) {
    const std::string b0 = "sys/class/power_supply/BAT0/", b1 = "sys/class/power_supply/BAT1/",
                      ac = "sys/class/power_supply/AC/", rato = "sys/class/power_supply/hidpp_battery_0/";
    const CasoBateria casos[] = {
        {"carregando na tomada",
         {{b0 + "type", "Battery"},
          {b0 + "present", "1"},
          {b0 + "capacity", "57"},
          {b0 + "status", "Charging"},
          {b0 + "time_to_empty_now", "0"},
          {ac + "type", "Mains"},
          {ac + "online", "1"}},
         EstadoBateria{57, true, true, std::nullopt}},
        {"descarregando com o tempo dado",
         {{b0 + "type", "Battery"},
          {b0 + "capacity", "80"},
          {b0 + "status", "Discharging"},
          {b0 + "time_to_empty_now", "5400"},
          {ac + "type", "Mains"},
          {ac + "online", "0"}},
         EstadoBateria{80, false, false, 5400u}},
        {"descarregando, tempo da energia e da potência",
         {{b0 + "type", "Battery"},
          {b0 + "capacity", "40"},
          {b0 + "status", "Discharging"},
          {b0 + "energy_now", "20000000"},
          {b0 + "energy_full", "50000000"},
          {b0 + "power_now", "10000000"},
          {ac + "type", "Mains"},
          {ac + "online", "0"}},
         EstadoBateria{40, false, false, 7200u}},
        {"cheia sem adaptador listado",
         {{b0 + "type", "Battery"}, {b0 + "capacity", "100"}, {b0 + "status", "Full"}},
         EstadoBateria{100, false, true, std::nullopt}},
        {"duas baterias pela energia somada",
         {{b0 + "type", "Battery"},
          {b0 + "capacity", "60"},
          {b0 + "status", "Discharging"},
          {b0 + "energy_now", "30000000"},
          {b0 + "energy_full", "50000000"},
          {b0 + "power_now", "5000000"},
          {b1 + "type", "Battery"},
          {b1 + "capacity", "20"},
          {b1 + "status", "Discharging"},
          {b1 + "energy_now", "10000000"},
          {b1 + "energy_full", "50000000"},
          {b1 + "power_now", "5000000"}},
         EstadoBateria{40, false, false, 14400u}},
        {"sem bateria: só a tomada", {{ac + "type", "Mains"}, {ac + "online", "1"}}, std::nullopt},
        {"só a bateria de um mouse",
         {{rato + "type", "Battery"},
          {rato + "scope", "Device"},
          {rato + "capacity", "90"},
          {ac + "type", "Mains"},
          {ac + "online", "1"}},
         std::nullopt},
        {"bateria retirada", {{b0 + "type", "Battery"}, {b0 + "present", "0"}, {b0 + "capacity", "50"}}, std::nullopt},
        {"sem power_supply", {}, std::nullopt},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        ArvoreDeArquivos a;
        for (const auto& [p, t] : c.arquivos) a.arquivo(p, t + "\n");
        auto b = BateriaLinux(a.raiz()).bateria();
        ASSERT_EQ(b.has_value(), c.esperado.has_value());
        if (!b) continue;
        EXPECT_EQ(b->pct, c.esperado->pct);
        EXPECT_EQ(b->carregando, c.esperado->carregando);
        EXPECT_EQ(b->na_tomada, c.esperado->na_tomada);
        EXPECT_EQ(b->segundos_restantes, c.esperado->segundos_restantes);
    }
}

TEST(TemperaturaLinux, ZonasEMonitoresOuNenhum) {
    ArvoreDeArquivos a;
    a.pasta("sys/class/thermal/cooling_device0");
    EXPECT_TRUE(TemperaturaLinux(a.raiz()).temperaturas().empty());  // no thermal zone

    a.arquivo("sys/class/thermal/thermal_zone0/temp", "45000\n")
        .arquivo("sys/class/thermal/thermal_zone1/temp", "61500\n")
        .pasta("sys/class/thermal/thermal_zone2")  // a zone that reports nothing
        .arquivo("sys/class/hwmon/hwmon0/temp1_input", "70250\n")
        .arquivo("sys/class/hwmon/hwmon0/temp1_label", "Package id 0\n")
        .arquivo("sys/class/hwmon/hwmon1/temp1_input", "-5000\n");
    EXPECT_EQ(TemperaturaLinux(a.raiz()).temperaturas(), (std::vector<double>{45.0, 61.5, 70.25, -5.0}));
}

TEST(LuzDaTela, PresenteFirmwareAntesDeRawEAusente) {
    ArvoreDeArquivos a;
    EXPECT_FALSE(ler_luz_da_tela(a.raiz()));
    a.arquivo("sys/class/backlight/intel_backlight/type", "raw\n")
        .arquivo("sys/class/backlight/intel_backlight/max_brightness", "96000\n")
        .arquivo("sys/class/backlight/intel_backlight/brightness", "48000\n");
    auto l = ler_luz_da_tela(a.raiz());
    ASSERT_TRUE(l);
    EXPECT_EQ(l->dispositivo, "intel_backlight");
    EXPECT_EQ(l->nivel, 48000u);
    EXPECT_EQ(l->maximo, 96000u);
    EXPECT_EQ(l->minimo, 1u);  // 0 on a raw backlight switches the panel off

    a.arquivo("sys/class/backlight/acpi_video0/type", "firmware\n")
        .arquivo("sys/class/backlight/acpi_video0/max_brightness", "15\n")
        .arquivo("sys/class/backlight/acpi_video0/brightness", "9\n")
        .arquivo("sys/class/backlight/quebrada/type", "firmware\n")
        .arquivo("sys/class/backlight/quebrada/max_brightness", "0\n")
        .arquivo("sys/class/backlight/quebrada/brightness", "0\n");
    l = ler_luz_da_tela(a.raiz());
    ASSERT_TRUE(l);
    EXPECT_EQ(l->dispositivo, "acpi_video0");
    EXPECT_EQ(l->nivel, 9u);
    EXPECT_EQ(l->minimo, 0u);
}

TEST(ProcessosLinux, NomesDoExecutavelTemposEMemoria) {
    ArvoreDeArquivos a;
    a.arquivo("proc/stat", "cpu  1 1 1 1\ncpu0 1 1 1 1\ncpu1 1 1 1 1\n");
    a.arquivo("proc/1/stat", stat(1, "systemd", 0x400100, 150, 50)).arquivo("proc/1/statm", "5000 200 100 1 0 50 0\n");
    a.link("proc/1/exe", "/usr/lib/systemd/systemd");
    a.arquivo("proc/2/stat", stat(2, "kthreadd", 0x208040, 0, 0)).arquivo("proc/2/statm", "0 0 0 0 0 0 0\n");
    a.arquivo("proc/300/stat", stat(300, "Web (Content)", 0, 1000, 200)).arquivo("proc/300/statm", "9 30 1 1 0 1 0\n");
    a.link("proc/300/exe", "/usr/lib/firefox-esr/firefox-esr");
    a.arquivo("proc/301/stat", stat(301, "firefox-esr", 0, 10, 0)).arquivo("proc/301/statm", "9 10 1 1 0 1 0\n");
    a.link("proc/301/exe", "/usr/lib/firefox-esr/firefox-esr (deleted)");
    a.arquivo("proc/45/stat", stat(45, "outro usuario", 0, 3, 4));  // exe and statm unreadable
    a.arquivo("proc/46/stat", "46 (cortado) S 1\n");                // not a whole stat line
    // A read that fails after the open, as a process's does when it ends
    // between the two: the process is left out, the list goes on.
    a.pasta("proc/47/stat");
    a.pasta("proc/self").pasta("proc/sys");

    ProcessosLinux p({a.raiz(), 100, 4096});
    auto lista = p.processos();
    ASSERT_TRUE(lista);
    std::vector<std::tuple<std::string, std::uint32_t, std::uint64_t, std::uint64_t>> visto;
    for (const auto& x : *lista) visto.emplace_back(x.nome, x.pid, x.tempo_cpu, x.memoria);
    EXPECT_EQ(visto, (decltype(visto){{"systemd", 1, 200 * 100000ull, 200 * 4096ull},
                                      {"outro usuario", 45, 7 * 100000ull, 0},
                                      {"firefox-esr", 300, 1200 * 100000ull, 30 * 4096ull},
                                      {"firefox-esr", 301, 10 * 100000ull, 10 * 4096ull}}));
    EXPECT_EQ(p.processadores(), 2u);

    a.apagar("proc");
    EXPECT_FALSE(p.processos());
}

TEST(DiscosLinux, VolumesFixosComESemRotulo) {
    ArvoreDeArquivos a;
    a.arquivo("proc/self/mountinfo",
              "21 27 0:20 / /proc rw,relatime - proc proc rw\n"
              "27 1 254:0 / / rw,relatime - ext4 /dev/vda rw\n"
              "28 27 254:17 / /home rw,relatime shared:1 - ext4 /dev/vdb1 rw\n"
              "29 27 254:0 /var/lib/x /mnt/bind rw - ext4 /dev/vda rw\n"
              "30 27 7:0 / /snap/core/1 ro - squashfs /dev/loop0 ro\n"
              "31 27 8:17 / /media/pen rw - vfat /dev/sdb1 rw\n"
              "32 27 254:2 / /boot/efi rw - vfat /dev/vda2 rw\n"
              "33 27 0:50 / /mnt/rede rw - nfs4 servidor:/export rw\n"
              "34 27 254:32 / /mnt/Meus\\040Dados rw - ext4 /dev/vdc rw\n"
              "35 27 254:48 / /mnt/cheio rw - ext4 /dev/vdd rw\n"
              "36 27 11:0 / /media/cd ro - iso9660 /dev/sr0 ro\n"
              "37 27 0:30 / /tmp rw - tmpfs tmpfs rw\n");
    for (const char* d : {"dev/vda", "dev/vdb1", "dev/vdc", "dev/vdd", "dev/sdb1"}) a.arquivo(d, "");
    a.link("dev/disk/by-label/Casa", "../../vdb1").link("dev/disk/by-label/Meus\\x20Dados", "../../vdc");
    // A pen drive: its partition's disk is removable.
    a.arquivo("sys/devices/block/sdb/removable", "1\n").arquivo("sys/devices/block/sdb/sdb1/partition", "1\n");
    a.link("sys/dev/block/8:17", "../../devices/block/sdb/sdb1");
    a.arquivo("sys/dev/block/254:0/removable", "0\n");

    std::map<std::string, EspacoVolume> espacos{
        {"/", {10, 100}},       {"/home", {20, 200}},   {"/mnt/bind", {10, 100}}, {"/mnt/Meus Dados", {5, 50}},
        {"/mnt/cheio", {0, 0}}, {"/media/pen", {1, 2}}, {"/boot/efi", {1, 2}}};
    DiscosLinux d({a.raiz(), [&](const std::string& ponto) -> std::optional<EspacoVolume> {
                       auto it = espacos.find(ponto);
                       if (it == espacos.end()) return std::nullopt;
                       return it->second;
                   }});
    std::vector<std::tuple<std::string, std::string, std::uint64_t, std::uint64_t>> visto;
    for (const auto& v : d.volumes()) visto.emplace_back(v.ponto, v.rotulo, v.livre, v.total);
    EXPECT_EQ(visto, (decltype(visto){
                         {"/", "", 10, 100}, {"/home", "Casa", 20, 200}, {"/mnt/Meus Dados", "Meus Dados", 5, 50}}));
}

TEST(DiscosLinux, EscapesDoMountinfoEDosRotulos) {
    EXPECT_EQ(decodificar_mountinfo("/a\\040b\\011c\\134d"), "/a b\tc\\d");
    EXPECT_EQ(decodificar_mountinfo("/fim\\04"), "/fim\\04");
    EXPECT_EQ(decodificar_rotulo("Meus\\x20Dados\\x2f2"), "Meus Dados/2");
    EXPECT_EQ(decodificar_rotulo("sem\\xZZ"), "sem\\xZZ");
}

// This machine's own files: every reader answers and what it answers holds together.
TEST(LeitoresReais, RodamNestaMaquina) {
    MedidasLinux m;
    auto t = m.processador();
    ASSERT_TRUE(t);
    EXPECT_GT(t->total, 0u);
    EXPECT_LE(t->ocioso, t->total);
    auto mem = m.memoria();
    ASSERT_TRUE(mem);
    EXPECT_GT(mem->total, 0u);
    EXPECT_LE(mem->disponivel, mem->total);
    EXPECT_TRUE(m.rede().has_value());
    EXPECT_GE(processadores_em("/"), 1u);

    if (auto b = BateriaLinux().bateria()) {
        EXPECT_LE(b->pct, 100);
    }
    for (double c : TemperaturaLinux().temperaturas()) EXPECT_TRUE(std::isfinite(c));
    if (auto l = ler_luz_da_tela("/")) {
        EXPECT_LE(l->nivel, l->maximo);
    }

    ProcessosLinux p;
    auto lista = p.processos();
    ASSERT_TRUE(lista);
    bool eu = false;
    for (const auto& x : *lista)
        if (x.pid == static_cast<std::uint32_t>(::getpid())) {
            eu = true;
            EXPECT_EQ(x.nome, fs::read_symlink("/proc/self/exe").filename().string());
            EXPECT_GT(x.memoria, 0u);
        }
    EXPECT_TRUE(eu);

    for (const auto& v : DiscosLinux().volumes()) {
        EXPECT_GT(v.total, 0u) << v.ponto;
        EXPECT_LE(v.livre, v.total) << v.ponto;
        EXPECT_EQ(v.ponto.front(), '/');
    }
}

}  // namespace
