// Microphones, an engine and pages that exist only in a test, around a real InputFollower.
#pragma once

#include <gtest/gtest.h>

#include "config/testing.h"
#include "devices/commands.h"
#include "devices/watch.h"
#include "engine/audio_state.h"
#include "shell/testing.h"

namespace orvella {

class DevicesFixture : public testing::Test {
 protected:
  using Endpoints = std::vector<CaptureEndpoint>;
  using OnNotice = std::function<void(const EndpointNotice&)>;

  // Shared with the ports, which a thread may still hold when the test has ended.
  struct Outside {
    Result<Endpoints> endpoints;
    int readings = 0;
    int refreshes = 0;  // Of the pages' lists.
    bool engine_panics = false;
    bool pages_gone = false;
    OnNotice on_notice;
    Json status;
    Millis now{};
    std::string story;

    void tell(std::string_view what) { story += fmt::format("{} {}; ", now.count(), what); }
  };

  struct Registration final : EndpointWatch {
    bool com_initialised() const override { return true; }
  };

  // One letter a microphone. S is never chosen automatically, and V is ours under a new name.
  static Endpoints endpoints(std::string_view letters) {
    Endpoints list{{"V", "v", "", "Orvella"}};
    for (const char letter : letters) {
      const std::string name(1, letter);
      list.push_back({letter == 'S' ? "Stereo Mix" : name, to_ascii_lower(name), "", ""});
    }
    return list;
  }

  static AppConfig saved_a() {
    AppConfig config;
    config_set_input_device(config, {"A", "a", ""});
    return config;
  }

  explicit DevicesFixture(AppConfig config = saved_a()) : settings(std::move(config)) {
    app->manage(follower);
    app->manage(audio);
    add_device_commands(commands);
  }

  // The watch, on a simulated clock that stands at 0.
  void begin(std::string_view letters) {
    outside->lock()->endpoints = endpoints(letters);
    watch.emplace(*follower, 0ms);
  }

  void run_until(Millis end) {
    for (;;) {
      const Millis earliest = outside->lock()->now + 1ms;
      const Millis wake = std::max(watch->next_wake(), earliest);
      outside->lock()->now = std::min(wake, end);
      if (wake > end) return;
      ++wakes;
      watch->on_timeout(wake);
    }
  }

  void notify(Millis at, const EndpointNotice& notice = {EndpointNotice::Kind::Added, ""}) {
    run_until(at);
    watch->on_event(TimedNotice{notice, at}, at);
  }

  // The pass that sees the change follows half a second later.
  void plug(Millis at, std::string_view letters) {
    notify(at);
    outside->lock()->endpoints = endpoints(letters);
  }

  // The reply as JSON, or the error.
  std::string call(const std::string& name, std::string_view arguments = "{}") {
    const auto reply = shell::call_command(commands, app, name, arguments);
    return reply ? json_text(*reply) : reply.error();
  }

  void answer(Millis at, bool change) {
    run_until(at);
    const Json arguments{{"id", status().at("ask").at("id")}, {"change", change}};
    EXPECT_EQ(call("mic_answer", json_text(arguments)), "null");
  }

  Json status() const { return outside->lock()->status; }
  std::string story() const { return outside->lock()->story; }
  int readings() const { return outside->lock()->readings; }
  std::string id_on_disk() const {
    return settings.on_disk().value_or(AppConfig()).input_device_id;
  }

  const TestLog log;
  const TestSettings settings;
  const std::shared_ptr<Guarded<Outside>> outside = std::make_shared<Guarded<Outside>>();
  const std::shared_ptr<AudioState> audio = std::make_shared<AudioState>();
  const std::shared_ptr<InputFollower> follower =
      std::make_shared<InputFollower>(settings.state, ports(outside));
  shell::AppHandle app = std::make_shared<shell::FakeApp>();
  shell::CommandTable commands;
  std::optional<DeviceWatch> watch;
  int wakes = 0;

 private:
  static Result<> show(Outside& world, std::string_view event, const Json& payload) {
    if (world.pages_gone) return fail("gone");
    if (event == "devices-changed") ++world.refreshes;
    if (event != "mic-flow") return {};
    for (const char* band : {"notice", "ask"}) {
      const Json& shown = payload.at(band);
      if (shown.is_null() || shown == world.status[band]) continue;
      const std::string kind = shown.at("kind");
      world.tell(trim(kind + " " + shown.value("device", "")));
    }
    world.status = payload;
    return {};
  }

  static InputPorts ports(const std::shared_ptr<Guarded<Outside>>& outside) {
    const auto engine = [outside](std::string verb) {
      return [outside, verb](const std::string& device) {
        const auto world = outside->lock();
        if (world->engine_panics) throw std::runtime_error("boom");
        world->tell(verb + " " + device);
      };
    };
    return {
        [outside] {
          const auto world = outside->lock();
          ++world->readings;
          return world->endpoints;
        },
        [outside](OnNotice on_notice) -> Result<std::unique_ptr<EndpointWatch>> {
          outside->lock()->on_notice = std::move(on_notice);
          return std::make_unique<Registration>();
        },
        engine("start"),
        engine("run"),
        [outside](std::string_view event, const Json& payload) {
          return show(*outside->lock(), event, payload);
        },
    };
  }
};

}  // namespace orvella
