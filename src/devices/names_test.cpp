/*
 * Checks the name rules and the endpoint filter on literal tables, without a fixture or any audio
 * device. The device lists are ordered so that a wrong priority would pick a different entry, and
 * the expected ID shows which rule won.
 */
#include "devices/names.h"

#include <gtest/gtest.h>

#include "devices/inputs.h"

namespace orvella {
namespace {

// "Mine" is hidden by its adapter and "TABLET Sample" by its own name, so one of three is left
// while the count stays 3.
TEST(Inputs, HideTheVirtualMicrophoneEvenWhenRenamed) {
  const std::vector<CaptureEndpoint> endpoints{
      {"Mine", "1", "", "OrVella Audio"}, {"Mic", "2", "c", "USB"}, {"TABLET Sample", "3", "", ""}};
  const SelectableInputs list = select_inputs(endpoints);
  EXPECT_EQ(list.inputs, (std::vector<InputRef>{{"Mic", "2", "c"}}));
  EXPECT_EQ(list.endpoint_count, 3u);
  EXPECT_TRUE(list.hidden_seen);
}

TEST(DeviceNames, GiveALabelAndAModelKey) {
  const struct {
    const char *name, *label, *key;
  } cases[] = {
      {"Mic (Realtek (R) Audio)", "Realtek (R) Audio", "mic(realtek(r)audio)"},
      {"마이크(12- Yeti)", "12- Yeti", "마이크(yeti)"},
      {"  2- USB Mic", "2- USB Mic", "usbmic"},
      {"2-USB Mic", "2-USB Mic", "2-usbmic"},
      {"Mic 2- Yeti)", "Mic 2- Yeti)", "mic2-yeti)"},
      {"(USB)", "(USB)", "(usb)"},
      {"Mic ()", "Mic ()", "mic()"},
      {"Mic (A)\u200f", "A", "mic(a)\u200f"},
      {"Stereo Mix (X)", "Stereo Mix (X)", "stereomix(x)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(device_display_label(c.name, {}), c.label);
    EXPECT_EQ(device_model_key(c.name), c.key);
  }
  EXPECT_EQ(device_display_label("Mic (A)", std::vector<InputRef>{{"Line (A)", "", ""}}),
            "Mic (A)");
}

// For the target "Mic (A)" with the null container, the first entry has the same model key, yet
// the exact name further on wins. That container is written in upper case here, so the comparison
// must ignore case.
TEST(DeviceMatching, TriesIdThenContainerThenNameThenModel) {
  using enum DeviceMatch;
  const std::string null = "{00000000-0000-0000-FFFF-FFFFFFFFFFFF}";
  const std::vector<InputRef> list{
      {"Mic (2- A)", "1", null}, {"Mic (A)", "2", ""}, {"Mic (A)", "3", "{c}"}};
  const struct {
    InputRef target;
    const char* id;
    DeviceMatch match;
  } cases[] = {
      {{"Other", "2", "{c}"}, "2", ById},      {{"Mic (A)", "9", "{C}"}, "3", ByContainerAndModel},
      {{"Mic (A)", "9", null}, "2", ByName},   {{"Mic (3- A)", "", ""}, "1", ByModel},
      {{"Line (A)", "9", "{c}"}, "", NoMatch},
  };
  for (const auto& c : cases) {
    const MatchedDevice found = find_matching_device(c.target, list);
    EXPECT_EQ(found.match, c.match);
    EXPECT_EQ(found.device.value_or(InputRef{}).id, c.id);
  }
}

// "Headset Mic" beats the earlier "Line" by its microphone word. A preferred Stereo Mix is passed
// over for "Line", which is also what is left when the headset is excluded. The first three
// entries are not ordinary, so they give no pick.
TEST(AutomaticPick, TakesOnlyOrdinaryDevicesAndPrefersRecentOnes) {
  const std::vector<InputRef> list{{"Stereo Mix", "1", ""},
                                   {"Mic (Hands-Free)", "2", ""},
                                   {"Mic (Krisp)", "3", ""},
                                   {"Line", "4", ""},
                                   {"Headset Mic", "5", ""}};
  EXPECT_EQ(pick_first_run_candidate(list), list[4]);
  EXPECT_EQ(pick_first_run_candidate(list, std::vector{list[0], list[3]}), list[3]);
  EXPECT_EQ(pick_first_run_candidate(list, {}, list[4]), list[3]);
  EXPECT_FALSE(pick_first_run_candidate(std::span(list).first(3)));
}

}  // namespace
}  // namespace orvella
