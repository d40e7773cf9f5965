#include "velkdevnode/devices_win.h"

#include <windows.h>

#include <cfgmgr32.h>
#include <devguid.h>
#include <newdev.h>
#include <setupapi.h>

#include <algorithm>

#include "velkdevnode/handles_win.h"

namespace velkdevnode {
namespace {

using DeviceSet = Owned<void, SetupDiDestroyDeviceInfoList>;

// As a return value this is taken before any destructor can overwrite the last error.
tl::unexpected<ErrorCode> last_error() {
  return tl::unexpected(error_code_from_last_error(GetLastError()));
}

class DeviceNode final : public Device {
 public:
  DeviceNode(HDEVINFO set, const SP_DEVINFO_DATA& data) : set_(set), data_(data) {}

  std::u16string hardware_ids() override {
    char16_t ids[512] = {};
    DWORD size = 0;
    if (!SetupDiGetDeviceRegistryPropertyW(set_, &data_, SPDRP_HARDWAREID, nullptr,
                                           reinterpret_cast<BYTE*>(ids), sizeof ids, &size)) {
      return {};
    }
    return {ids, std::min<size_t>(size, sizeof ids) / 2};
  }

  std::optional<DeviceStatus> status() override {
    ULONG bits = 0, problem = 0;
    if (CM_Get_DevNode_Status(&bits, &problem, data_.DevInst, 0) != CR_SUCCESS) return std::nullopt;
    return DeviceStatus{bits, problem};
  }

  std::optional<std::u16string> driver_value(std::string_view name, size_t max_bytes) override {
    const HKEY opened =
        SetupDiOpenDevRegKey(set_, &data_, DICS_FLAG_GLOBAL, 0, DIREG_DRV, KEY_READ);
    if (opened == INVALID_HANDLE_VALUE) return std::nullopt;
    const Owned<std::remove_pointer_t<HKEY>, RegCloseKey> key(opened);

    std::u16string value(max_bytes / 2, u'\0');
    DWORD type = REG_NONE, size = value.size() * 2;
    const LSTATUS result = RegQueryValueExW(key.get(), widen(name).c_str(), nullptr, &type,
                                            reinterpret_cast<BYTE*>(value.data()), &size);
    if (result != ERROR_SUCCESS || type != REG_SZ) return std::nullopt;
    return value.substr(0, size / 2);
  }

  Outcome<Restart> remove_device_node() override {
    SP_REMOVEDEVICE_PARAMS remove{
        .ClassInstallHeader = {sizeof(SP_CLASSINSTALL_HEADER), DIF_REMOVE},
        .Scope = DI_REMOVEDEVICE_GLOBAL};
    if (!SetupDiSetClassInstallParamsW(set_, &data_, &remove.ClassInstallHeader, sizeof remove) ||
        !SetupDiCallClassInstaller(DIF_REMOVE, set_, &data_)) {
      return last_error();
    }
    SP_DEVINSTALL_PARAMS_W install{.cbSize = sizeof install};
    const bool needs_restart = SetupDiGetDeviceInstallParamsW(set_, &data_, &install) &&
                               (install.Flags & (DI_NEEDRESTART | DI_NEEDREBOOT));
    return needs_restart ? Restart::kNeeded : Restart::kNotNeeded;
  }

 private:
  HDEVINFO set_;
  SP_DEVINFO_DATA data_;
};

}  // namespace

Outcome<void> walk_present_device_nodes(const System::DeviceStep& step) {
  const auto set = own<DeviceSet>(
      SetupDiGetClassDevsW(nullptr, nullptr, nullptr, DIGCF_ALLCLASSES | DIGCF_PRESENT));
  if (!set) return last_error();

  SP_DEVINFO_DATA data{.cbSize = sizeof data};
  for (DWORD index = 0; SetupDiEnumDeviceInfo(set.get(), index, &data); ++index) {
    DeviceNode device(set.get(), data);
    if (!step(device)) break;
  }
  return {};
}

Outcome<void> create_device_node() {
  const std::wstring ids = widen(kHardwareId).append(2, L'\0');
  const auto set = own<DeviceSet>(SetupDiCreateDeviceInfoList(&GUID_DEVCLASS_MEDIA, nullptr));
  SP_DEVINFO_DATA data{.cbSize = sizeof data};
  if (!set ||
      !SetupDiCreateDeviceInfoW(set.get(), L"MEDIA", &GUID_DEVCLASS_MEDIA, nullptr, nullptr,
                                DICD_GENERATE_ID, &data) ||
      !SetupDiSetDeviceRegistryPropertyW(set.get(), &data, SPDRP_HARDWAREID,
                                         reinterpret_cast<const BYTE*>(ids.data()),
                                         ids.size() * sizeof(wchar_t)) ||
      !SetupDiCallClassInstaller(DIF_REGISTERDEVICE, set.get(), &data)) {
    return last_error();
  }
  return {};
}

Outcome<Restart> update_device_driver(const std::string& inf_path) {
  const std::wstring id = widen(kHardwareId), path = widen(inf_path);
  BOOL needs_restart = FALSE;
  if (!UpdateDriverForPlugAndPlayDevicesW(nullptr, id.c_str(), path.c_str(), INSTALLFLAG_FORCE,
                                          &needs_restart)) {
    return last_error();
  }
  return needs_restart ? Restart::kNeeded : Restart::kNotNeeded;
}

}  // namespace velkdevnode
