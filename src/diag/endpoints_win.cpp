/*
 * Reads the default recording device of each role and the list of recording devices through Core
 * Audio. Devices that Windows still knows but that are gone are read in a second pass with its own
 * limit, and the combined list is then arranged for the report. Failing to list devices fails the
 * section; a single unreadable device is left out.
 */
#include "coreaudio/endpoints_win.h"

#include "diag/collectors.h"
#include "diag/system_facts.h"
#include "win/error.h"

namespace orvella {
namespace {

std::optional<DiagEndpoint> read_diag_endpoint(IMMDevice* device) {
  std::string id = endpoint_id(device);
  // Without an id there is nothing to match the device by, so it is dropped.
  if (id.empty()) return std::nullopt;
  DWORD state = 0;
  // 0 is none of the DEVICE_STATE values, so a failed reading cannot pass for a real state.
  if (FAILED(device->GetState(&state))) state = 0;
  return DiagEndpoint{read_endpoint(device).value_or(CaptureEndpoint()).name, std::move(id),
                      static_cast<EndpointState>(state)};
}

tl::unexpected<NotSeen> list_failure(HRESULT result) {
  return not_seen(fmt::format("장치 목록: {}", win::hresult_text(result)));
}

}  // namespace

Seen<EndpointFacts> diag_endpoints_section() {
  // Declared first so that it is destroyed last: the enumerator and the devices must be released
  // while COM is still initialised.
  const win::ComScope com;
  const auto enumerator = create_device_enumerator();
  if (!enumerator) return list_failure(enumerator.error());

  EndpointFacts facts;
  for (const Role role : kRoles) {
    // A role without a default device stays empty, which is no failure.
    if (const auto holder = default_capture_device(enumerator->Get(), role)) {
      facts.defaults[static_cast<std::size_t>(role)] = read_diag_endpoint(holder->Get());
    }
  }
  // Windows remembers every device it has ever seen; those must not crowd out the present ones.
  constexpr std::pair<DWORD, std::size_t> kPasses[] = {
      {DEVICE_STATE_ACTIVE | DEVICE_STATE_DISABLED | DEVICE_STATE_UNPLUGGED, 256},
      {DEVICE_STATE_NOTPRESENT, 128}};
  for (const auto& [states, limit] : kPasses) {
    const auto devices = capture_devices(enumerator->Get(), states);
    if (!devices) return list_failure(devices.error());
    // The limit counts devices looked at, including those without an id, so it bounds the time
    // spent and not just the length of the list.
    for (std::size_t i = 0; i < devices->size() && i < limit; ++i) {
      if (auto endpoint = read_diag_endpoint((*devices)[i].Get()))
        facts.endpoints.push_back(std::move(*endpoint));
    }
  }
  arrange_endpoints(facts.endpoints);
  return facts;
}

}  // namespace orvella
