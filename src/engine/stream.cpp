#include "engine/stream.h"

#include "base/panic.h"

namespace orvella {
namespace {

tl::unexpected<Drop> dropped(DropKind kind, std::string text) {
  return tl::unexpected(Drop{kind, std::move(text)});
}

tl::expected<OpenStream, Drop> start_stream(AudioSystem& system, std::string_view name,
                                            const StreamUser& user) {
  const auto device = system.find_input(name);
  if (!device) {
    return dropped(DropKind::NotListed,
                   fmt::format("{} 장치 열거에 같은 이름의 입력 장치가 없음", kCaptureLibrary));
  }
  const auto device_format = device->default_format();
  const StreamFormat format = device_format.value_or(StreamFormat{});
  auto on_data = user.make_data_callback(format);
  if (!on_data) return tl::unexpected(on_data.error());

  const auto slot = std::make_shared<StreamErrorSlot>();
  const auto on_error = [slot, log_error = user.log_error](const CaptureError& error) {
    log_error(error.text());
    slot->store(classify_capture_error(error));
  };
  auto stream = device->build_stream(format, {std::move(*on_data), on_error});
  if (!stream) {
    return tl::unexpected(classify_stream_error(stream.error(), device_format, format.rate));
  }
  if (const auto started = (*stream)->start(); !started) {
    return dropped(DropKind::Invalidated, started.error().text());
  }
  return OpenStream{format, slot, std::move(*stream)};
}

}  // namespace

Listing list_capture_devices(const Engine& engine, std::string_view device) {
  const auto endpoints = engine.system->endpoints();
  if (!endpoints) return {};
  Listing listing{.readable = true, .count = endpoints->size()};
  for (const CaptureEndpoint& endpoint : *endpoints) {
    if (endpoint.name == device) listing.has_device = true;
    if (is_our_device_name(endpoint.name)) engine.state->vmic_seen = true;
  }
  return listing;
}

tl::expected<OpenStream, Drop> open_stream(AudioSystem& system, std::string_view device,
                                           const Listing& listing, const StreamUser& user) {
  if (!listing.may_have_device()) {
    return dropped(DropKind::NotListed,
                   listing.count == 0
                       ? "활성 캡처 장치 0개(우리 가상 마이크 포함)"
                       : fmt::format("활성 캡처 장치 {}개 중에 없음", listing.count));
  }
  auto outcome = catch_panic([&] { return start_stream(system, device, user); });
  if (outcome) return std::move(*outcome);
  return dropped(DropKind::Other, fmt::format("{} 패닉: {}", kCaptureLibrary, outcome.error()));
}

}  // namespace orvella
