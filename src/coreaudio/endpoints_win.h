// The Core Audio objects behind the endpoints. Callers hold a win::ComScope.
#pragma once

#include <mmdeviceapi.h>

#include <optional>
#include <string>
#include <vector>

#include "coreaudio/endpoints.h"
#include "win/com.h"

namespace orvella {

win::ComResult<win::ComPtr<IMMDeviceEnumerator>> create_device_enumerator();

// What a device that cannot be opened does to a listing.
enum class OnUnreadable { Skip, Fail };

// The capture devices in any of the given states.
win::ComResult<std::vector<win::ComPtr<IMMDevice>>> capture_devices(
    IMMDeviceEnumerator* enumerator, DWORD states = DEVICE_STATE_ACTIVE,
    OnUnreadable unreadable = OnUnreadable::Skip);

// Empty when it cannot be read.
std::string endpoint_id(IMMDevice* device);

// Nothing when its name cannot be read.
std::optional<CaptureEndpoint> read_endpoint(IMMDevice* device);

win::ComResult<win::ComPtr<IMMDevice>> default_capture_device(IMMDeviceEnumerator* enumerator,
                                                              Role role);

}  // namespace orvella
