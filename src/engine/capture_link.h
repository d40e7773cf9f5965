// Keeps a worker's capture stream open: notices its loss, says why, and opens it again.
#pragma once

#include <utility>

#include "engine/retry.h"
#include "engine/sample_queue.h"
#include "engine/stream.h"
#include "engine/worker_event.h"

namespace orvella {

class CaptureLink {
 public:
  CaptureLink(Engine engine, std::uint64_t generation, std::string device,
              std::shared_ptr<SampleQueue> queue);

  [[nodiscard]] bool is_open() const { return stream_.has_value(); }

  // Without a stream: makes an attempt. Nothing when none is due.
  std::optional<WorkerEvents> try_open();
  // With a stream but no block to process. Empty while the stream is well.
  WorkerEvents drop_check();
  // Before each block. Nearly always empty.
  WorkerEvents block_events();

  void drop_stream();

 private:
  using Failure = std::pair<RestartReason, DropKind>;

  // What the user is told about a failure.
  struct Verdict {
    RestartReason reason;
    std::string_view status;
    std::string log_suffix;
  };

  WorkerEvents attempt_failed(RetrySchedule::Attempt attempt, const Drop& drop, bool listed);
  WorkerEvents lose_stream(const Drop& drop);
  WorkerEvents first_block(Millis now);
  Verdict judge(DropKind kind, const Listing& listing, bool log_privacy) const;
  std::string open_failure_status(bool at_notice, RestartReason reason, const Drop& drop,
                                  Millis now) const;

  const Engine engine_;
  const std::uint64_t generation_;
  const std::string device_;
  const std::shared_ptr<SampleQueue> queue_;

  RetrySchedule retry_;
  std::optional<OpenStream> stream_;
  Millis last_block_{};
  std::optional<Millis> flowing_since_;  // The current stream's first block.
  bool long_run_ = false;
  bool format_changed_ = false;
  bool had_flowed_ = false;
  std::optional<StreamFormat> last_format_;  // Of the last stream that delivered, if known.
  std::optional<Failure> last_failure_;      // A repeat of it is logged only now and then.
};

}  // namespace orvella
