// What the user's choices and answers do to the input flow. Each returns what is to be done.
#pragma once

#include "devices/flow.h"

namespace orvella {

DeviceActions apply_input_choice(InputFlowState& state, const InputRef& device);

// `present` is the freshest list to be had: the device may have gone since the last pass.
DeviceActions apply_answer(InputFlowState& state, std::uint64_t id, bool change,
                           std::span<const InputRef> present);

DeviceActions apply_notice_close(InputFlowState& state, std::uint64_t id);

}  // namespace orvella
