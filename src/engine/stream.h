// Opening a capture stream, the same way for the worker and for the level meter.
#pragma once

#include <functional>
#include <memory>

#include "engine/drop.h"
#include "engine/engine.h"

namespace orvella {

// A stream that is quiet for longer than this counts as lost.
inline constexpr Millis kSilenceLimit = 1500ms;

// Where the device stands among the active capture endpoints.
struct Listing {
  bool readable = false;
  bool has_device = false;
  std::size_t count = 0;

  // A list that cannot be read rules nothing out.
  [[nodiscard]] bool may_have_device() const { return has_device || !readable; }
};

// Notes in the state when the virtual microphone is among them.
Listing list_capture_devices(const Engine& engine, std::string_view device);

using StreamErrorSlot = Guarded<std::optional<Drop>>;

struct OpenStream {
  StreamFormat format;
  std::shared_ptr<StreamErrorSlot> error;
  std::unique_ptr<InputStream> stream;

  [[nodiscard]] std::optional<Drop> last_error_reason() const { return error->load(); }
};

using DataCallback = std::function<void(std::span<const float>)>;

struct StreamUser {
  // May refuse the device's format.
  std::function<tl::expected<DataCallback, Drop>(const StreamFormat&)> make_data_callback;
  std::function<void(const std::string&)> log_error;
};

// A started stream in the device's own format.
tl::expected<OpenStream, Drop> open_stream(AudioSystem& system, std::string_view device,
                                           const Listing& listing, const StreamUser& user);

}  // namespace orvella
