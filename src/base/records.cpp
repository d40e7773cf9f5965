#include "base/records.h"

#include <utility>

namespace orvella {
namespace {

RecordSink record_sink;
RecordLevel record_limit = RecordLevel::Warn;

}  // namespace

void set_record_sink(RecordSink sink, RecordLevel most_detailed) {
  record_sink = std::move(sink);
  record_limit = most_detailed;
}

void record(RecordLevel level, std::string_view message) {
  if (record_sink && level <= record_limit) record_sink(level, message);
}

}  // namespace orvella
