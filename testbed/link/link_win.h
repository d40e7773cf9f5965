// A stand-in's connection to its other half in the testbed's script. index.js has the format.
#pragma once

#include <winsock2.h>

#include <string>
#include <string_view>
#include <vector>

using Fields = std::vector<std::string>;

class Link {
 public:
  // The environment variable holds the port.
  explicit Link(const char* port_variable);
  Link(const Link&) = delete;
  ~Link();

  void send(const Fields& message) const;
  // Empty once the connection has ended.
  Fields receive() const;
  // Ends the connection, and with it a receive on another thread.
  void interrupt() const;

 private:
  bool read(void* bytes, std::size_t size) const;

  SOCKET socket_;
};

std::wstring wide(std::string_view text);
std::string narrow(std::wstring_view text);
// For the caller to free with CoTaskMemFree.
wchar_t* task_text(std::string_view text);
