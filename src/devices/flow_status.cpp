/*
 * Turns the status of the input flow into the JSON the pages read. Both `notice` and `ask` are
 * present in each result, as null when there is none, so a page can tell from one status that they
 * have ended.
 */
#include "devices/flow_status.h"

#include "base/json.h"

namespace orvella {

Json serialize_flow_status(const InputFlowStatus& status) {
  Json json{{"rev", status.rev},         {"running", status.running}, {"temp", status.temp},
            {"waiting", status.waiting}, {"notice", nullptr},         {"ask", nullptr}};
  if (const auto& notice = status.notice) {
    json["notice"] = {{"id", notice->id},
                      {"kind", notice->kind},
                      {"text", notice->text},
                      {"close", notice->close},
                      {"err", notice->err}};
  }
  if (const auto& ask = status.ask) {
    json["ask"] = {
        {"id", ask->id}, {"kind", ask->kind}, {"text", ask->text}, {"device", ask->device}};
  }
  return json;
}

}  // namespace orvella
