// All that differs between one build and another. cmake/product.cmake describes the values.
#pragma once

namespace orvella {

struct BuildSettings {
  const char* host;
  const char* update_key;
  const char* installer_arguments;
  const char* report_base_url;
  const char* report_access_key;
  bool ui_access;
};

extern const BuildSettings kBuild;

}  // namespace orvella
