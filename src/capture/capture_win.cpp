#include "capture/capture.h"

#include <windows.h>

#include <audioclient.h>
#include <avrt.h>
#include <mmreg.h>

#include <thread>
#include <vector>

#include "base/panic.h"
#include "coreaudio/endpoints_win.h"
#include "win/error.h"

namespace orvella {
namespace {

using Kind = CaptureError::Kind;
using MixFormat = win::Owned<WAVEFORMATEX*, CoTaskMemFree>;
using PriorityTask = win::Owned<HANDLE, AvRevertMmThreadCharacteristics>;

constexpr GUID kFloatSamples{
    WAVE_FORMAT_IEEE_FLOAT, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
constexpr WORD kExtensionBytes = sizeof(WAVEFORMATEXTENSIBLE) - sizeof(WAVEFORMATEX);

// A device that goes away may just stop signalling; only asking it brings out the error.
constexpr DWORD kAskEveryMs = 200;

CaptureError stream_error(HRESULT result) {
  if (result == AUDCLNT_E_DEVICE_INVALIDATED) return {Kind::DeviceNotAvailable};
  return {Kind::BackendSpecific, win::hresult_text(result)};
}

CaptureError build_error(HRESULT result) {
  if (result == AUDCLNT_E_UNSUPPORTED_FORMAT) return {Kind::ConfigNotSupported};
  if (result == E_INVALIDARG) return {Kind::InvalidArgument};
  return stream_error(result);
}

const WAVEFORMATEXTENSIBLE* extension_of(const WAVEFORMATEX& wave) {
  const bool extended = wave.wFormatTag == WAVE_FORMAT_EXTENSIBLE && wave.cbSize >= kExtensionBytes;
  return extended ? reinterpret_cast<const WAVEFORMATEXTENSIBLE*>(&wave) : nullptr;
}

std::optional<SampleFormat> sample_format_of(const WAVEFORMATEX& wave) {
  const auto* extension = extension_of(wave);
  const DWORD tag = extension ? extension->SubFormat.Data1 : wave.wFormatTag;
  if (tag == WAVE_FORMAT_IEEE_FLOAT && wave.wBitsPerSample == 32) return SampleFormat::F32;
  if (tag != WAVE_FORMAT_PCM) return std::nullopt;
  if (wave.wBitsPerSample == 8) return SampleFormat::U8;
  if (wave.wBitsPerSample == 16) return SampleFormat::I16;
  if (wave.wBitsPerSample == 24) return SampleFormat::I24;
  if (wave.wBitsPerSample == 32) return SampleFormat::I32;
  return std::nullopt;
}

WAVEFORMATEXTENSIBLE float_wave_format(const StreamFormat& format, DWORD channel_mask) {
  const auto frame_bytes = static_cast<WORD>(format.channels * sizeof(float));
  return {.Format = {.wFormatTag = WAVE_FORMAT_EXTENSIBLE,
                     .nChannels = format.channels,
                     .nSamplesPerSec = format.rate,
                     .nAvgBytesPerSec = format.rate * frame_bytes,
                     .nBlockAlign = frame_bytes,
                     .wBitsPerSample = 32,
                     .cbSize = kExtensionBytes},
          .Samples = {.wValidBitsPerSample = 32},
          .dwChannelMask = channel_mask,
          .SubFormat = kFloatSamples};
}

win::ComResult<win::ComPtr<IAudioClient>> activate(IMMDevice* device) {
  return win::com_get<IAudioClient>([&](IAudioClient** out) {
    return device->Activate(__uuidof(IAudioClient), CLSCTX_ALL, nullptr,
                            reinterpret_cast<void**>(out));
  });
}

class WasapiStream final : public InputStream {
 public:
  explicit WasapiStream(StreamCallbacks callbacks) : callbacks_(std::move(callbacks)) {}

  ~WasapiStream() override {
    if (!thread_.joinable()) return;
    SetEvent(stop_.get());
    thread_.join();
    client_->Stop();
  }

  HRESULT prepare(win::ComPtr<IAudioClient> client, const WAVEFORMATEX& wave) {
    if (!ready_ || !stop_) return E_OUTOFMEMORY;
    client_ = std::move(client);
    channels_ = wave.nChannels;
    UINT32 frames = 0;
    HRESULT result = client_->Initialize(AUDCLNT_SHAREMODE_SHARED,
                                         AUDCLNT_STREAMFLAGS_EVENTCALLBACK, 0, 0, &wave, nullptr);
    if (SUCCEEDED(result)) result = client_->SetEventHandle(ready_.get());
    if (SUCCEEDED(result)) result = client_->GetBufferSize(&frames);
    if (SUCCEEDED(result)) result = client_->GetService(IID_PPV_ARGS(capture_.GetAddressOf()));
    silence_.resize(frames * channels_);
    return result;
  }

  CaptureResult<> start() override {
    if (const HRESULT result = client_->Start(); FAILED(result)) {
      return tl::unexpected(stream_error(result));
    }
    thread_ = std::thread([this] { (void)catch_panic([this] { run(); }); });
    return {};
  }

 private:
  void run() {
    const win::ComScope com;
    DWORD task_index = 0;
    const PriorityTask priority(AvSetMmThreadCharacteristicsW(L"Pro Audio", &task_index));
    const HANDLE events[] = {stop_.get(), ready_.get()};
    for (;;) {
      const DWORD woken = WaitForMultipleObjects(std::size(events), events, FALSE, kAskEveryMs);
      if (woken == WAIT_OBJECT_0) return;
      const HRESULT result = woken == WAIT_FAILED ? HRESULT_FROM_WIN32(GetLastError()) : drain();
      if (FAILED(result)) return callbacks_.on_error(stream_error(result));
    }
  }

  // One signal may stand for several packets.
  HRESULT drain() {
    for (;;) {
      UINT32 frames = 0;
      HRESULT result = capture_->GetNextPacketSize(&frames);
      if (FAILED(result) || frames == 0) return result;
      BYTE* data = nullptr;
      DWORD flags = 0;
      result = capture_->GetBuffer(&data, &frames, &flags, nullptr, nullptr);
      if (FAILED(result) || result == AUDCLNT_S_BUFFER_EMPTY) return result;
      callbacks_.on_data(samples_of(data, frames * channels_, flags));
      result = capture_->ReleaseBuffer(frames);
      if (FAILED(result)) return result;
    }
  }

  // The bytes of a packet marked silent mean nothing.
  std::span<const float> samples_of(const BYTE* data, std::size_t count, DWORD flags) {
    if (!(flags & AUDCLNT_BUFFERFLAGS_SILENT)) return {reinterpret_cast<const float*>(data), count};
    if (silence_.size() < count) silence_.resize(count);
    return {silence_.data(), count};
  }

  win::ComScope com_;
  StreamCallbacks callbacks_;
  // Windows may signal `ready_` for as long as the client lives.
  win::Handle ready_{CreateEventW(nullptr, FALSE, FALSE, nullptr)};
  win::Handle stop_{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
  win::ComPtr<IAudioClient> client_;
  win::ComPtr<IAudioCaptureClient> capture_;
  std::size_t channels_ = 0;
  std::vector<float> silence_;
  std::thread thread_;
};

class WasapiDevice final : public InputDevice {
 public:
  explicit WasapiDevice(win::ComPtr<IMMDevice> device) : device_(std::move(device)) {}

  std::optional<StreamFormat> default_format() override {
    const auto client = activate(device_.Get());
    MixFormat mix;
    if (!client || FAILED((*client)->GetMixFormat(mix.put())) || !mix) return std::nullopt;
    const WAVEFORMATEX& wave = *mix.get();
    if (const auto* extension = extension_of(wave)) channel_mask_ = extension->dwChannelMask;
    return StreamFormat{wave.nSamplesPerSec, wave.nChannels, sample_format_of(wave)};
  }

  CaptureResult<std::unique_ptr<InputStream>> build_stream(const StreamFormat& format,
                                                           StreamCallbacks callbacks) override {
    const auto client = activate(device_.Get());
    if (!client) return tl::unexpected(build_error(client.error()));
    auto stream = std::make_unique<WasapiStream>(std::move(callbacks));
    const WAVEFORMATEXTENSIBLE wave = float_wave_format(format, channel_mask_);
    if (const HRESULT result = stream->prepare(*client, wave.Format); FAILED(result)) {
      return tl::unexpected(build_error(result));
    }
    return stream;
  }

 private:
  win::ComScope com_;
  win::ComPtr<IMMDevice> device_;
  DWORD channel_mask_ = 0;  // Shared mode may refuse any but the device's own.
};

}  // namespace

std::unique_ptr<InputDevice> find_input_device_by_name(std::string_view name) {
  const win::ComScope com;
  const auto devices = create_device_enumerator().and_then(
      [](const auto& enumerator) { return capture_devices(enumerator.Get()); });
  if (!devices) return nullptr;
  for (const auto& device : *devices) {
    const auto endpoint = read_endpoint(device.Get());
    if (endpoint && endpoint->name == name) return std::make_unique<WasapiDevice>(device);
  }
  return nullptr;
}

}  // namespace orvella
