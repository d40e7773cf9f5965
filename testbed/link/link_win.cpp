/*
 * Carries lists of strings over a loopback TCP connection, and converts text between UTF-8 and
 * UTF-16. A message is a 4-byte length and a body, in which every field has its own 4-byte length.
 * Errors are not reported where they occur: a connection that failed or was never made shows
 * itself when receive returns an empty list.
 */
#include "link/link_win.h"

#include <objbase.h>

#include <cstdint>
#include <cstdlib>

Link::Link(const char* port_variable) {
  // Static, so Winsock is started once per process, by the first Link.
  static const int started = [] {
    WSADATA unused;
    return WSAStartup(MAKEWORD(2, 2), &unused);
  }();
  const char* port = std::getenv(port_variable);
  socket_ = WSASocketW(AF_INET, SOCK_STREAM, 0, nullptr, 0,
                       WSA_FLAG_OVERLAPPED | WSA_FLAG_NO_HANDLE_INHERIT);
  if (started != 0 || !port) return;
  const BOOL on = TRUE;
  // Questions are small and wait for answers, so they should leave without being gathered into
  // larger packets.
  setsockopt(socket_, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
  sockaddr_in address{.sin_family = AF_INET, .sin_port = htons(std::atoi(port))};
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  connect(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address);
}

Link::~Link() { closesocket(socket_); }

// The fields "ab" and "c" become a body of (4 + 2) + (4 + 1) = 11 bytes, sent as 15 with its own
// length.
void Link::send(const Fields& message) const {
  const auto sized = [](const std::string& bytes) {
    const auto size = static_cast<std::uint32_t>(bytes.size());
    return std::string(reinterpret_cast<const char*>(&size), sizeof size) + bytes;
  };
  std::string body;
  for (const std::string& field : message) body += sized(field);
  const std::string whole = sized(body);
  for (std::string_view rest = whole; !rest.empty();) {
    const int sent = ::send(socket_, rest.data(), static_cast<int>(rest.size()), 0);
    if (sent <= 0) return;
    rest.remove_prefix(sent);
  }
}

Fields Link::receive() const {
  std::uint32_t size = 0;
  if (!read(&size, sizeof size)) return {};
  std::string body(size, '\0');
  if (!read(body.data(), size)) return {};
  Fields message;
  // The step uses the size just read: for that body, at goes 0, 6, 11 and stops.
  for (std::size_t at = 0; at < body.size(); at += sizeof size + size) {
    body.copy(reinterpret_cast<char*>(&size), sizeof size, at);
    message.push_back(body.substr(at + sizeof size, size));
  }
  return message;
}

// Shuts down rather than closes, so the handle stays valid for a thread still inside recv.
void Link::interrupt() const { shutdown(socket_, SD_BOTH); }

// Gathers exactly the requested bytes, since recv may deliver fewer at a time.
bool Link::read(void* bytes, std::size_t size) const {
  for (char* next = static_cast<char*>(bytes); size > 0;) {
    const int got = recv(socket_, next, static_cast<int>(size), 0);
    if (got <= 0) return false;
    next += got;
    size -= got;
  }
  return true;
}

std::wstring wide(std::string_view text) {
  std::wstring units(text.size(), L'\0');
  const int size = static_cast<int>(text.size());
  // UTF-8 never yields more UTF-16 units than it has bytes, so the first size suffices and is then
  // trimmed.
  units.resize(MultiByteToWideChar(CP_UTF8, 0, text.data(), size, units.data(), size));
  return units;
}

std::string narrow(std::wstring_view text) {
  // One UTF-16 unit needs at most three bytes of UTF-8.
  std::string bytes(text.size() * 3, '\0');
  const int size = static_cast<int>(text.size());
  bytes.resize(
      WideCharToMultiByte(CP_UTF8, 0, text.data(), size, bytes.data(), size * 3, nullptr, nullptr));
  return bytes;
}

wchar_t* task_text(std::string_view text) {
  const std::wstring units = wide(text);
  return wcscpy(static_cast<wchar_t*>(CoTaskMemAlloc((units.size() + 1) * sizeof(wchar_t))),
                units.c_str());
}
