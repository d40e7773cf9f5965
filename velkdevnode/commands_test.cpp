#include "velkdevnode/commands.h"

#include <gmock/gmock.h>

#include "velkdevnode/fake_system.h"

namespace velkdevnode {
namespace {

using namespace std::literals;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::StartsWith;

const EndpointInfo kOurs{"ours", "Mic (Orvella Virtual)"};
const std::string kInf = "[Version]\nCatalogFile=mic.cat\n[Models]\nMic=Install,Root\\Orvella\n";
const std::string kInstalledCatalog =
    "W\\System32\\CatRoot\\{F750E6C3-38EE-11D1-85E5-00C04FC295EE}\\oem12.cat";

void install(FakeSystem& system) {
  system.devices.resize(2);
  system.files = {{"D\\mic.inf", kInf},
                  {"D\\mic.cat", "signed"},
                  {"W\\INF\\oem12.inf", kInf},
                  {kInstalledCatalog, "signed"}};
  system.audio.active = {{"usb", "USB"}, kOurs};
}

TEST(Add, LeavesTheSameDriverAlone) {
  FakeSystem system;
  install(system);
  EXPECT_EQ(run_add(system, "D\\mic.inf"), 0u);
  EXPECT_THAT(system.lines(), ElementsAre(StartsWith("A05: ")));
  EXPECT_TRUE(system.attached.empty());
}

TEST(Add, SaysWhyItUpdates) {
  const std::pair<std::string, void (*)(FakeSystem&)> cases[] = {
      {"package unreadable", [](auto& s) { s.files.erase("D\\mic.cat"); }},
      {"device not running", [](auto& s) { s.devices[1].state.reset(); }},
      {"device not running", [](auto& s) { s.devices[1].state->bits |= 0x100; }},
      {"current driver unknown", [](auto& s) { s.windir.reset(); }},
      {"current driver unknown", [](auto& s) { s.files.erase(kInstalledCatalog); }},
      {"driver differs", [](auto& s) { s.files[kInstalledCatalog] = "signeD"; }},
      {"driver differs", [](auto& s) { s.files["D\\mic.inf"] += '\n'; }},
      {"no active endpoint", [](auto& s) { s.audio.active.pop_back(); }},
  };
  for (const auto& [reason, change] : cases) {
    FakeSystem system;
    install(system);
    change(system);
    EXPECT_EQ(run_add(system, "D\\mic.inf"), 0u);
    EXPECT_THAT(system.lines(),
                ElementsAre("A02: device exists - updating driver only (" + reason + ")",
                            StartsWith("D01: "), "A04: driver attached"));
    EXPECT_EQ(system.attached, Texts{"D\\mic.inf"});
  }
}

TEST(Add, ReportsFailures) {
  FakeSystem system;
  system.attachment = tl::unexpected(error_code_from_last_error(0xE000020B));
  EXPECT_EQ(run_add(system, "x.inf"), 1u);
  system.creation = tl::unexpected(error_code_from_last_error(5));
  EXPECT_EQ(run_add(system, "x.inf"), 1u);
  EXPECT_THAT(system.lines(),
              ElementsAre("A01: device created", "!A92: attach driver failed (0xE000020B)",
                          "!A91: create device failed (0x80070005)"));
  EXPECT_EQ(system.attached.size(), 1u);
}

TEST(Add, GivesEachRoleItsOwnMicrophoneBackAsOftenAsItMoves) {
  FakeSystem system;
  system.attachment = Restart::kNeeded;
  system.audio.defaults = {EndpointInfo{"a", "A"}, EndpointInfo{"b", "B"}, EndpointInfo{"c", "C"}};
  system.on_sleep = [&] {
    if (system.elapsed.load() == 250ms) system.audio.defaults.fill(kOurs);
    if (system.elapsed.load() == 3s) system.audio.defaults[1] = kOurs;
  };
  EXPECT_EQ(run_add(system, "x.inf"), 3010u);
  EXPECT_THAT(system.lines(), ElementsAre(StartsWith("A01"), HasSubstr("[console] switched"),
                                          HasSubstr("[multimedia] switched"),
                                          HasSubstr("[communications] switched"),
                                          HasSubstr("[multimedia] switched"), StartsWith("A03")));
  const auto& now = system.audio.defaults;
  EXPECT_EQ(now[0]->id + now[1]->id + now[2]->id, "abc");
  EXPECT_EQ(system.elapsed.load(), 3s);
}

TEST(Add, GivesUpOnARoleAfterOneRefusal) {
  using enum PolicyFailure::Step;
  FakeSystem system;
  system.audio.defaults.fill(EndpointInfo{"a", "A"});
  system.audio.refusals = {PolicyFailure{kCreate, 0}, PolicyFailure{kQuery},
                           PolicyFailure{kSet, 0x80004005}};
  system.on_sleep = [&] { system.audio.defaults.fill(kOurs); };
  EXPECT_EQ(run_add(system, "x.inf"), 0u);
  EXPECT_THAT(
      system.lines(),
      ElementsAre(StartsWith("A01"), HasSubstr("(IPolicyConfig create failed (0x00000000))"),
                  HasSubstr("(IPolicyConfig not supported)"),
                  HasSubstr("(SetDefaultEndpoint refused (0x80004005))"), StartsWith("A04")));
}

TEST(Add, KeepsDefaultsThatTheUserChose) {
  FakeSystem system;
  system.audio.defaults = {EndpointInfo{"old", "ORVELLA"}, EndpointInfo{"a", "A"}, std::nullopt};
  system.on_sleep = [&] { system.audio.defaults = {kOurs, EndpointInfo{"b", "B"}, kOurs}; };
  run_add(system, "x.inf");
  EXPECT_THAT(system.lines(), ElementsAre(StartsWith("A01"), StartsWith("D03"), StartsWith("A04")));
}

TEST(List, ShowsStateAndVersion) {
  const std::tuple<std::optional<DeviceStatus>, std::u16string, std::string, std::string> cases[] =
      {
          {DeviceStatus{0x8}, u"\u3000 1.2.3 \0"s, "ok", "1.2.3"},
          {DeviceStatus{0x108}, u"1.2-b", "restart needed", "unknown"},
          {DeviceStatus{0x100}, u"", "not started", "unknown"},
          {DeviceStatus{0x508, 28}, std::u16string(33, u'1'), "problem 28", "unknown"},
          {std::nullopt, u"1\xD800", "unknown", "unknown"},
      };
  for (const auto& [state, version, state_text, version_text] : cases) {
    FakeSystem system;
    install(system);
    system.files["W\\INF\\oem12.pnf"] = system.files["W\\INF\\usb.inf"] = kInf;
    system.devices[0].ids = u"Root\\OrvellaX";
    system.devices[1].ids = u"other\0\0root\\orvella"s;
    system.devices[1].state = state;
    system.devices[1].version = version;
    EXPECT_EQ(run_list(system), 0u);
    EXPECT_THAT(system.lines(),
                ElementsAre("L01: device present", "L05: device status " + state_text,
                            "L06: driver " + version_text, "L04: driver store: oem12.inf"));
  }
}

TEST(Remove, CountsOrStopsAtTheFirstFailure) {
  FakeSystem system;
  EXPECT_EQ(run_remove(system), 0u);
  system.devices.resize(2);
  system.devices[0].removal = tl::unexpected(5u);
  EXPECT_EQ(run_remove(system), 1u);
  EXPECT_FALSE(system.devices[1].removal_tried);
  system.devices[0].removal = Restart::kNeeded;
  EXPECT_EQ(run_remove(system), 0u);
  system.device_list = tl::unexpected(6u);
  EXPECT_EQ(run_remove(system), 1u);
  EXPECT_THAT(system.lines(),
              ElementsAre(StartsWith("R01"), "!R91: remove device failed (0x00000005)",
                          "R02: removed 2 device(s)", "!R91: remove device failed (0x00000006)"));
}

TEST(Purge, GoesOnPastDeviceFailures) {
  FakeSystem system;
  system.devices.resize(2);
  system.devices[0].removal = tl::unexpected(5u);
  system.devices[1].removal = Restart::kNeeded;
  EXPECT_EQ(run_purge(system), 3017u);
  EXPECT_THAT(system.lines(),
              ElementsAre(StartsWith("!P91"), StartsWith("P04"), "P01: removed 1 device(s)",
                          "P03: removed 0 driver package(s)"));
  system.device_list = tl::unexpected(6u);
  EXPECT_EQ(run_purge(system), 1u);
}

TEST(Purge, ReportsEachOutcomeOfPnputil) {
  const std::tuple<tl::expected<ExitCode, OsError>, std::string, ExitCode> cases[] = {
      {0u, "P02: driver store: removed OEM7.INF", 0},
      {3010u, "P05: driver store: removed OEM7.INF - restart required", 3010},
      {0xFFFFFFFFu, "!P92: driver store: remove OEM7.INF failed (pnputil exit -1)", 1},
      {tl::unexpected(OsError(2)), "!P93: driver store: remove OEM7.INF failed (os error 2)", 1},
  };
  for (const auto& [outcome, line, code] : cases) {
    FakeSystem system;
    system.files["W\\INF\\OEM7.INF"] = kInf;
    system.pnputil["OEM7.INF"] = outcome;
    EXPECT_EQ(run_purge(system), code);
    EXPECT_THAT(system.lines(),
                ElementsAre(StartsWith("P01"), StartsWith(line),
                            StartsWith(code == 1 ? "P03: removed 0" : "P03: removed 1")));
  }
}

TEST(Purge, AForgedWindirCannotDeleteForeignPackages) {
  FakeSystem system;
  system.windir = "X";
  system.files = {{"X\\INF\\oem1.inf", kInf},
                  {"W\\INF\\oem1.inf", "PCI\\Disk"},
                  {"X\\INF\\oem2.inf", kInf},
                  {"W\\INF\\oem2.inf", kInf},
                  {"X\\INF\\oem3.inf", kInf}};
  system.pnputil["oem2.inf"] = 0u;
  EXPECT_EQ(run_purge(system), 0u);
  EXPECT_THAT(system.lines(), ElementsAre(StartsWith("P01"), "P02: driver store: removed oem2.inf",
                                          StartsWith("P03")));
}

}  // namespace
}  // namespace velkdevnode
