/*
 * Carries the engine's requests to Windows. Listing, input lookup and the privacy state are passed
 * straight on, while the virtual microphone is opened here as a device and its handle moves into a
 * VmicDriver, which sends each block as one synchronous control request.
 */
#include "engine/audio_system.h"

#include <windows.h>

#include <winioctl.h>

#include "win/handle.h"

namespace orvella {
namespace {

constexpr wchar_t kVmicPath[] = LR"(\\.\OrvellaVMic)";
constexpr DWORD kWriteBlock =
    CTL_CODE(FILE_DEVICE_UNKNOWN, 0x800, METHOD_BUFFERED, FILE_WRITE_ACCESS);
static_assert(kWriteBlock == 0x22A000);

class VmicDriver final : public VmicDevice {
 public:
  explicit VmicDriver(win::Handle handle) : handle_(std::move(handle)) {}

  bool write(std::span<const std::int16_t, kBlockSamples> block) override {
    DWORD returned = 0;
    // The request has no output buffer, and METHOD_BUFFERED hands the driver a copy of the input,
    // so the const_cast only satisfies the signature.
    return DeviceIoControl(handle_.get(), kWriteBlock, const_cast<std::int16_t*>(block.data()),
                           static_cast<DWORD>(block.size_bytes()), nullptr, 0, &returned, nullptr);
  }

 private:
  win::Handle handle_;
};

class WindowsAudio final : public AudioSystem {
 public:
  Result<std::vector<CaptureEndpoint>> endpoints() override { return read_capture_endpoints(); }

  std::unique_ptr<InputDevice> find_input(std::string_view name) override {
    return find_input_device_by_name(name);
  }

  OpenedVmic open_vmic() override {
    win::Handle handle(CreateFileW(kVmicPath, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                   nullptr, OPEN_EXISTING, 0, nullptr));
    // Read at once, before another Win32 call can replace it.
    if (!handle) return tl::unexpected<std::uint32_t>(GetLastError());
    return std::make_unique<VmicDriver>(std::move(handle));
  }

  MicPrivacyState privacy() override { return mic_privacy_state(); }
};

}  // namespace

std::shared_ptr<AudioSystem> windows_audio_system() { return std::make_shared<WindowsAudio>(); }

}  // namespace orvella
