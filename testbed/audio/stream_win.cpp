// An event-driven, shared-mode capture stream. Calls out of order fail as they do on Windows.
#include "audio/stand_in_win.h"

#include <audioclient.h>
#include <mmreg.h>

#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace {

// Shared by both directions: GetMixFormat writes it, and holds_floats demands it of an extensible
// format.
constexpr GUID kFloatSamples{3, 0, 0x10, {0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71}};

// Accepts 32-bit float samples in either the plain or the extensible form, with consistent sizes.
// Stereo at 48000 Hz needs a block of 2 * 4 = 8 bytes and 48000 * 8 = 384000 bytes per second.
bool holds_floats(const WAVEFORMATEX& format) {
  // The 22 bytes are what WAVEFORMATEXTENSIBLE adds to WAVEFORMATEX. Without them SubFormat would
  // be read past the end of the caller's structure.
  const bool extensible = format.wFormatTag == WAVE_FORMAT_EXTENSIBLE && format.cbSize >= 22;
  return format.wBitsPerSample == 32 && format.nBlockAlign == format.nChannels * 4 &&
         format.nAvgBytesPerSec == format.nSamplesPerSec * format.nBlockAlign &&
         (extensible
              ? reinterpret_cast<const WAVEFORMATEXTENSIBLE&>(format).SubFormat == kFloatSamples
              : format.wFormatTag == WAVE_FORMAT_IEEE_FLOAT);
}

// Open for as long as either the client or its capture service is held.
struct Stream {
  // Wakes the receiver from its blocking read, so that the join in its destructor can finish.
  ~Stream() { link.interrupt(); }

  // Runs on the receiver thread until an answer fails, which includes the end of the connection.
  // That failure is kept and signaled like a packet, so a waiting program wakes and finds it in
  // GetBuffer.
  void receive() {
    for (HRESULT result = S_OK; SUCCEEDED(result);) {
      Answer packet = link.next_answer();
      std::unique_lock held(mutex);
      failure = result = packet.result;
      if (SUCCEEDED(result)) packets.push_back(std::move(packet.fields[0]));
      const HANDLE to_signal = started ? event : nullptr;
      held.unlock();  // Or the woken thread would at once have to wait again.
      if (to_signal) SetEvent(to_signal);
    }
  }

  // Counts the oldest packet only, as that is what GetBuffer lends. A packet of 3840 bytes with
  // 8-byte frames gives 480. The mutex must be held.
  UINT32 waiting_frames() const {
    return packets.empty() ? 0 : packets.front().size() / frame_bytes;
  }

  AudioLink link;
  // This and the rate are set before the receiver starts and do not change afterwards. The mutex
  // guards the fields from event to packets.
  UINT32 frame_bytes = 0;
  UINT32 rate = 0;
  std::mutex mutex;
  HANDLE event = nullptr;
  bool started = false;
  bool lent = false;
  HRESULT failure = S_OK;
  std::deque<std::string> packets;
  // Must stay the last member: it is destroyed first, and so joined while the link, mutex and
  // queue it uses still exist.
  std::jthread receiver;
};

class CaptureClient final : public Object<IAudioCaptureClient> {
 public:
  explicit CaptureClient(std::shared_ptr<Stream> stream) : stream_(std::move(stream)) {}

  // Lends the oldest packet without copying it. The pointer stays valid while the receiver
  // appends, because push_back on a deque does not move existing elements. An empty queue is
  // reported by a success code, and nothing is lent.
  STDMETHODIMP GetBuffer(BYTE** data, UINT32* frames, DWORD* flags, UINT64*, UINT64*) override {
    const std::lock_guard held(stream_->mutex);
    if (FAILED(stream_->failure)) return stream_->failure;
    if (stream_->lent) return AUDCLNT_E_OUT_OF_ORDER;
    *flags = 0;
    *frames = stream_->waiting_frames();
    if (*frames == 0) return AUDCLNT_S_BUFFER_EMPTY;
    *data = reinterpret_cast<BYTE*>(stream_->packets.front().data());
    stream_->lent = true;
    return S_OK;
  }

  // A packet is consumed whole or not at all. Zero frames leaves it at the front for the next
  // GetBuffer; a part of it is refused and the packet stays lent.
  STDMETHODIMP ReleaseBuffer(UINT32 frames) override {
    const std::lock_guard held(stream_->mutex);
    if (frames > 0 && !stream_->lent) return AUDCLNT_E_OUT_OF_ORDER;
    if (frames > 0 && frames != stream_->waiting_frames()) return AUDCLNT_E_INVALID_SIZE;
    if (frames > 0) stream_->packets.pop_front();
    stream_->lent = false;
    return S_OK;
  }

  STDMETHODIMP GetNextPacketSize(UINT32* frames) override {
    const std::lock_guard held(stream_->mutex);
    *frames = stream_->waiting_frames();
    return stream_->failure;
  }

 private:
  std::shared_ptr<Stream> stream_;
};

class AudioClient final : public Object<IAudioClient> {
 public:
  explicit AudioClient(std::string device) : device_(std::move(device)) {}

  // Works before Initialize, over a connection of its own. The caller frees the result with
  // CoTaskMemFree.
  STDMETHODIMP GetMixFormat(WAVEFORMATEX** out) override {
    *out = nullptr;
    const Answer answer = AudioLink().ask({"format", device_});
    if (FAILED(answer.result)) return answer.result;
    const DWORD rate = std::stoul(answer.fields[0]);
    const WORD channels = std::stoi(answer.fields[1]);
    const WORD frame = channels * sizeof(float);
    // For two channels at 48000 Hz this gives 8-byte frames, 384000 bytes per second and the
    // speaker mask (1 << 2) - 1 = 3.
    auto* format = static_cast<WAVEFORMATEXTENSIBLE*>(CoTaskMemAlloc(sizeof(WAVEFORMATEXTENSIBLE)));
    *format = {{WAVE_FORMAT_EXTENSIBLE, channels, rate, rate * frame, frame, 32, 22},
               {32},
               (1ul << channels) - 1,
               kFloatSamples};
    *out = reinterpret_cast<WAVEFORMATEX*>(format);
    return S_OK;
  }

  // Assigns stream_ only at the very end, so a failed call leaves the client uninitialized and can
  // be repeated. The requested buffer duration is ignored.
  STDMETHODIMP Initialize(AUDCLNT_SHAREMODE mode, DWORD flags, REFERENCE_TIME,
                          REFERENCE_TIME period, const WAVEFORMATEX* format, LPCGUID) override {
    if (stream_) return AUDCLNT_E_ALREADY_INITIALIZED;
    if (mode != AUDCLNT_SHAREMODE_SHARED || !(flags & AUDCLNT_STREAMFLAGS_EVENTCALLBACK))
      return E_NOTIMPL;
    if (period != 0) return E_INVALIDARG;
    if (!holds_floats(*format)) return AUDCLNT_E_UNSUPPORTED_FORMAT;
    auto stream = std::make_shared<Stream>();
    stream->rate = format->nSamplesPerSec;
    stream->frame_bytes = format->nBlockAlign;
    const HRESULT result =
        stream->link
            .ask({"open", device_, std::to_string(stream->rate), std::to_string(format->nChannels)})
            .result;
    if (FAILED(result)) return result;
    // Started after the answer to "open" has been read, since both would otherwise read from the
    // same connection. The thread gets a bare pointer: a shared one would keep the stream alive,
    // and its destructor would never end the thread.
    stream->receiver = std::jthread(&Stream::receive, stream.get());
    stream_ = std::move(stream);
    return S_OK;
  }

  STDMETHODIMP SetEventHandle(HANDLE event) override {
    return with_stream([&](Stream& stream) { return stream.event = event, S_OK; });
  }

  // Requires the event first. The flag is set before the script hears of it, so even the first
  // packet signals.
  STDMETHODIMP Start() override {
    return with_stream([](Stream& stream) {
      if (!stream.event) return AUDCLNT_E_EVENTHANDLE_NOT_SET;
      if (std::exchange(stream.started, true)) return AUDCLNT_E_NOT_STOPPED;
      stream.link.send({"start"});
      return stream.failure;
    });
  }

  // Packets already queued stay readable, but new ones no longer signal. Stopping an idle stream
  // gives S_FALSE, which still counts as success.
  STDMETHODIMP Stop() override {
    return with_stream([](Stream& stream) {
      stream.link.send({"stop"});
      return std::exchange(stream.started, false) ? S_OK : S_FALSE;
    });
  }

  STDMETHODIMP GetService(REFIID id, void** out) override {
    // The service shares the stream, so capture can go on after the client itself is released.
    return stream_ ? hand_out(new CaptureClient(stream_), id, out) : AUDCLNT_E_NOT_INITIALIZED;
  }

  STDMETHODIMP GetBufferSize(UINT32* frames) override {
    return with_stream(
        [&](Stream& stream) { return *frames = stream.rate * 22 / 1000, stream.failure; });
  }

  STDMETHODIMP GetCurrentPadding(UINT32* frames) override {
    return with_stream(
        [&](Stream& stream) { return *frames = stream.waiting_frames(), stream.failure; });
  }

  UNUSED_METHOD(IsFormatSupported, AUDCLNT_SHAREMODE, const WAVEFORMATEX*, WAVEFORMATEX**)
  UNUSED_METHOD(GetStreamLatency, REFERENCE_TIME*)
  UNUSED_METHOD(GetDevicePeriod, REFERENCE_TIME*, REFERENCE_TIME*)
  UNUSED_METHOD(Reset)

 private:
  // Runs the action with the stream's mutex held, so an action must not lock it again. Before a
  // successful Initialize it fails without running the action.
  template <class Action>
  HRESULT with_stream(Action action) {
    if (!stream_) return AUDCLNT_E_NOT_INITIALIZED;
    const std::lock_guard held(stream_->mutex);
    return action(*stream_);
  }

  std::string device_;
  std::shared_ptr<Stream> stream_;
};

}  // namespace

IUnknown* new_audio_client(const std::string& device) { return new AudioClient(device); }
