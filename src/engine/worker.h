// One generation of the engine: blocks from the capture stream, through the chain, to the driver.
#pragma once

#include "engine/capture_link.h"
#include "engine/vmic_link.h"

namespace orvella {

// Belongs to one thread, which holds a Seat.
class Worker {
 public:
  Worker(const Engine& engine, std::uint64_t generation, const std::string& device, bool overlap);

  // Processes a block, mends the connection or waits a moment.
  void step();
  void close_stream() { capture_.drop_stream(); }

 private:
  void block_step(bool heard_muted);
  void apply_worker_events(const WorkerEvents& events);

  const Engine engine_;
  const std::uint64_t generation_;
  const std::shared_ptr<SampleQueue> queue_ = std::make_shared<SampleQueue>();
  ChainState chain_;
  VmicLink vmic_;
  CaptureLink capture_;
  Block input_{};
  Block output_{};
};

// The body of a worker's thread. A panic becomes the device-error status.
void engine_thread_shim(const Engine& engine, const std::string& device, std::uint64_t generation);

}  // namespace orvella
