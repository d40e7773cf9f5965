// Build settings from the environment, since each testbed's host has its own port and keys.
#include <cstdlib>

#include "main/build_settings.h"

const orvella::BuildSettings orvella::kBuild{
    .host = std::getenv("TESTBED_HOST"),
    .update_key = std::getenv("TESTBED_UPDATE_KEY"),
    .installer_arguments = "/passive",
    .report_base_url = std::getenv("TESTBED_REPORT_URL"),
    .report_access_key = std::getenv("TESTBED_REPORT_KEY"),
    .ui_access = false,
};
