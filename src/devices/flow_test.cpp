/*
 * Plays the input flow against made-up device lists and times, with no real clock or audio device.
 * Each story gives the saved input and the lists at certain times; play runs the passes by the
 * flow's own deadlines and writes the actions as text to compare.
 */
#include "devices/flow.h"

#include <gtest/gtest.h>

namespace orvella {
namespace {

const InputRef kA{"A", "a", "{a}"}, kB{"B", "b", "{b}"}, kC{"C", "c", "{c}"};
// The twin has A's model name with another ID and container; the reinstalled one keeps A's name
// and container and differs only in its ID.
const InputRef kTwin{"2- A", "t", "{t}"}, kReinstalled{"A", "r", "{a}"};

struct Step {
  Millis at;
  std::vector<InputRef> devices;
};

// Runs a pass at each step and at each deadline between, and tells what happened when.
std::string play(const InputRef& saved, const std::vector<Step>& steps) {
  AppConfig config;
  config_set_input_device(config, saved);
  InputFlowState state(config);
  begin_device_processing(state, 0ms);
  std::string told;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    // The last list stands until one hour, long enough for timers of a few seconds to run out.
    const Millis end = i + 1 < steps.size() ? steps[i + 1].at : Millis(1h);
    for (Millis now = steps[i].at; now < end;) {
      const auto tell = [&](const std::string& what) {
        told += fmt::format("{} {}; ", now.count(), what);
      };
      // The count is one more than the list, so it never falls to zero, and an empty list reads as
      // no device and not as a restarting service.
      for (const auto& action :
           decide_input_device(state, {steps[i].devices, steps[i].devices.size() + 1, true}, now)) {
        if (const auto* run = std::get_if<EngineSwitch>(&action)) tell("run " + run->name);
        if (const auto* save = std::get_if<SaveInput>(&action)) tell("save " + save->input.id);
        if (const auto* shown = std::get_if<PublishStatus>(&action)) {
          if (const auto& ask = shown->status.ask)
            tell(ask->kind + " " + ask->device);
          else if (shown->status.notice)
            tell(shown->status.notice->kind);
        }
      }
      const Millis next = next_device_deadline(state).value_or(end);
      // A deadline that is not in the future would repeat the same pass forever; the added word
      // makes the story fail instead.
      if (next <= now) return told + "spins";
      now = next;
    }
  }
  return told;
}

// The times follow from the delays: A, back at 20 s, is asked about at 22 s, and B, lost at 30 s,
// is replaced at 33 s.
TEST(InputFlow, Stories) {
  const struct {
    const char* name;
    InputRef saved;
    std::vector<Step> steps;
    const char* told;
  } stories[] = {
      {"first run", {}, {{0s, {{"Stereo Mix", "s", ""}, kA}}}, "0 run A; 0 save a; "},
      {"no device", {}, {{0s, {}}}, "3000 no_device; "},
      {"replaced and back",
       kA,
       {{0s, {kA, kB}}, {10s, {kB}}, {20s, {kA, kB}}, {30s, {kA}}},
       "0 run A; 13000 run B; 13000 switched; 22000 return A; 33000 run A; "},
      {"flaps",
       kA,
       {{0s, {kA, kB}}, {10s, {kB}}, {12s, {kA, kB}}, {13s, {kB}}, {15s, {kA, kB}}},
       "0 run A; "},
      {"another port", kA, {{0s, {kA}}, {10s, {kTwin}}}, "0 run A; 13000 run 2- A; "},
      {"a second unit",
       kA,
       {{0s, {kA, kTwin}}, {10s, {kTwin}}},
       "0 run A; 13000 run 2- A; 13000 switched; "},
      {"new id", kA, {{0s, {kReinstalled}}}, "0 save r; 0 run A; "},
      {"two new, one replugged",
       kA,
       {{0s, {kA}}, {10s, {kA, kB, kC}}, {20s, {kA, kC}}, {21s, {kA, kB, kC}}},
       "0 run A; 12000 new C; 23000 new B; "},
      {"grace", kA, {{0s, {}}, {10s, {kB}}}, "3000 no_device; 12000 run B; 12000 switched; "},
  };
  for (const auto& story : stories)
    EXPECT_EQ(play(story.saved, story.steps), story.told) << story.name;
}

TEST(InputFlow, AChoiceDuringTheGraceLeavesNoDeadline) {
  AppConfig config;
  config_set_input_device(config, kA);
  InputFlowState state(config);
  DeviceActions actions = begin_device_processing(state, 0s);
  // This pass ends the quiet period with nothing to choose; without it the arrival at 10 s would
  // start no grace.
  decide_input_device(state, {{}, 1, true}, 3s);
  decide_input_device(state, {{kB}, 2, true}, 10s);
  ASSERT_TRUE(state.grace_since);
  flow_set_running_input(state, kB, actions);
  decide_input_device(state, {{kB}, 2, true}, 20s);
  EXPECT_FALSE(next_device_deadline(state));
}

}  // namespace
}  // namespace orvella
