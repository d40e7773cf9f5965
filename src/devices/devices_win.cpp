/*
 * Builds the input follower for Windows by filling its ports with the real endpoint, engine and
 * event calls.
 */
#include "devices/devices.h"

namespace orvella {
namespace {

Result<std::vector<CaptureEndpoint>> enumerate_capture_endpoints() {
  return read_capture_endpoints().map_error(
      [](const std::string& error) { return "장치 목록 읽기 실패: " + error; });
}

}  // namespace

std::shared_ptr<InputFollower> make_input_follower(const shell::AppHandle& app,
                                                   std::shared_ptr<ConfigState> config,
                                                   const Engine& engine) {
  // The lambdas hold copies of the engine and the application handle, since the follower keeps
  // them after this call, when the references passed in may no longer be valid.
  InputPorts ports{
      .enumerate_capture_endpoints = enumerate_capture_endpoints,
      .watch_endpoints = watch_endpoints,
      .start_engine = [engine](const std::string& device) { spawn_engine_worker(engine, device); },
      .switch_engine = [engine](const std::string& device) { switch_engine(engine, device); },
      .emit = [app](std::string_view event, const Json& body) { return app->emit(event, body); },
  };
  return std::make_shared<InputFollower>(std::move(config), std::move(ports));
}

}  // namespace orvella
