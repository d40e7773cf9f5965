/*
 * Splits the capture endpoints into microphones that may be chosen and ones that stay hidden,
 * testing the endpoint's name and the adapter's.
 */
#include "devices/inputs.h"

#include "base/text.h"

namespace orvella {

bool is_real_mic_name(std::string_view name) {
  // Lower-cased first, so that "OrVella Audio" is recognised too.
  const std::string lower = to_lower(name);
  return !contains(lower, "tablet sample") && !contains(lower, "orvella");
}

SelectableInputs select_inputs(std::span<const CaptureEndpoint> endpoints) {
  SelectableInputs list;
  list.endpoint_count = endpoints.size();
  for (const CaptureEndpoint& endpoint : endpoints) {
    // The user can rename an endpoint, but not its adapter.
    if (is_real_mic_name(endpoint.name) && is_real_mic_name(endpoint.adapter_name)) {
      list.inputs.push_back({endpoint.name, endpoint.id, endpoint.container});
    } else {
      list.hidden_seen = true;
    }
  }
  return list;
}

}  // namespace orvella
