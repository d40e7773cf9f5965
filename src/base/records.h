// Leveled records from code that lies below the program's log, such as the window shell.
#pragma once

#include <functional>
#include <string_view>

namespace orvella {

enum class RecordLevel { Error, Warn, Info, Debug, Trace };

using RecordSink = std::function<void(RecordLevel level, std::string_view message)>;

// Records more detailed than `most_detailed` are dropped. Call it before other threads exist.
void set_record_sink(RecordSink sink, RecordLevel most_detailed);

void record(RecordLevel level, std::string_view message);

}  // namespace orvella
