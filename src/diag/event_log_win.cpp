/*
 * Supplies scan_event_log with the real System log through the Windows Event Log API. A query
 * becomes a cursor that owns the result handle and a text buffer, and each call of the cursor
 * fetches and renders up to 16 events. Waiting is kept short, so the scan regains control often
 * enough to keep its deadline.
 */
#include <windows.h>

#include <winevt.h>

#include "base/system_win.h"
#include "diag/collectors.h"
#include "win/handle.h"

namespace orvella {
namespace {

using EventHandle = win::Owned<EVT_HANDLE, EvtClose>;

// Empty when it cannot be rendered.
std::string render_xml(EVT_HANDLE event, std::wstring& buffer) {
  DWORD bytes = 0;
  DWORD properties = 0;
  const auto render = [&] {
    return EvtRender(nullptr, event, EvtRenderEventXml,
                     static_cast<DWORD>(buffer.size() * sizeof(wchar_t)), buffer.data(), &bytes,
                     &properties);
  };
  if (!render()) {
    // A call that fails for want of space gives the size needed in bytes. Events of 1 MiB or more
    // are given up as empty text.
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || bytes >= 1 << 20) return {};
    // The size is in bytes but the buffer counts wide characters; the 2 extra cover the rounding
    // down and leave a spare.
    buffer.resize(bytes / sizeof(wchar_t) + 2);
    if (!render()) return {};
  }
  // Stops at the terminating null, so neither it nor the rest of a longer, older text gets in.
  return win::narrow({buffer.data(), wcsnlen(buffer.data(), bytes / sizeof(wchar_t))});
}

tl::expected<EventBatch, std::uint32_t> next_batch(EVT_HANDLE results, std::wstring& buffer) {
  EVT_HANDLE events[16];
  DWORD count = 0;
  // Waits 200 ms at most. A timeout gives an empty, unfinished batch, which lets the caller look
  // at its deadline and ask again.
  if (!EvtNext(results, std::size(events), events, 200, 0, &count)) {
    const DWORD code = GetLastError();
    if (code != ERROR_TIMEOUT && code != ERROR_NO_MORE_ITEMS) return tl::unexpected(code);
    return EventBatch{.finished = code == ERROR_NO_MORE_ITEMS};
  }
  // Takes ownership of all handles before any rendering, so they are closed even if that throws.
  const std::vector<EventHandle> owned(events, events + count);
  EventBatch batch;
  for (const EventHandle& event : owned) batch.events.push_back(render_xml(event.get(), buffer));
  return batch;
}

tl::expected<EventCursor, std::uint32_t> query_system_log(const std::string& xpath) {
  const std::wstring query = win::wide(xpath);
  const auto results = std::make_shared<EventHandle>();
  // Newest first, so a scan that stops at a limit misses the oldest events.
  results->reset(
      EvtQuery(nullptr, L"System", query.c_str(), EvtQueryChannelPath | EvtQueryReverseDirection));
  if (!*results) return tl::unexpected(GetLastError());
  // The handle is shared because std::function must be copyable. The buffer stays with the cursor
  // and keeps its grown size for later events.
  return [results, buffer = std::wstring(4096, L'\0')]() mutable {
    return next_batch(results->get(), buffer);
  };
}

}  // namespace

Seen<EventLogScan> diag_event_log_section() {
  // Asks for the services itself, on the same thread, as their displayed names are needed to build
  // the query and to match events.
  return scan_event_log(diag_audio_services_section(), query_system_log, monotonic_now);
}

}  // namespace orvella
