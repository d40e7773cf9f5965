// "Change to this device?": one question at a time, the saved device's before any other's.
#pragma once

#include "devices/flow.h"

namespace orvella {

// Records who came and went since the last list, and arms their question timers.
void track_arrivals(InputFlowState& state, std::span<const InputRef> devices, Millis now);

// Withdraws the questions that no longer apply and asks the one that is due.
void update_questions(InputFlowState& state, Millis now, DeviceActions& actions);

// After an answer or a choice: asks the question that was put off.
void on_original_question_done(InputFlowState& state, DeviceActions& actions);

}  // namespace orvella
