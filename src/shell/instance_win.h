// One instance to a logon session: a later start hands its arguments to the first.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "win/handle.h"

namespace orvella::shell {

// The lock to hold for as long as this is the instance; nothing when another one is. `name` is
// also the class of the window that the instance must open to receive WM_COPYDATA.
std::optional<win::Handle> become_only_instance(const std::wstring& name);

// Nothing for data that is not from a later start.
std::optional<std::vector<std::string>> forwarded_arguments(const COPYDATASTRUCT& data);

}  // namespace orvella::shell
