// Microphones, a driver and a clock without Windows, for the unit tests of any feature.
#pragma once

#include <algorithm>
#include <atomic>
#include <list>
#include <map>

#include "engine/engine.h"

namespace orvella {

// Time passes only when someone sleeps or the test says so, and threads wait to be run by hand.
class FakeAudio : public AudioSystem {
 public:
  struct Mic {
    std::optional<StreamFormat> format = StreamFormat{48000, 1, SampleFormat::F32};
    std::optional<CaptureError> build_error;
    std::optional<CaptureError> start_error;
  };

  Result<std::vector<CaptureEndpoint>> endpoints() override {
    if (list_unreadable) return fail("no list");
    std::vector<CaptureEndpoint> list;
    for (const auto& [name, mic] : mics.load()) list.push_back({name});
    return list;
  }

  std::unique_ptr<InputDevice> find_input(std::string_view name) override {
    if (on_find) on_find();
    const auto present = mics.load();
    const auto found = present.find(std::string(name));
    if (found == present.end()) return nullptr;
    return std::make_unique<Device>(*this, found->second);
  }

  OpenedVmic open_vmic() override {
    ++vmic_opens;
    if (vmic_error) return tl::unexpected(*vmic_error);
    return std::make_unique<Driver>(*this);
  }

  MicPrivacyState privacy() override { return privacy_state; }
  Millis now() override { return time; }

  void sleep(Millis duration) override {
    advance(duration);
    if (on_sleep) on_sleep();
  }

  Result<> spawn(Task body) override {
    if (out_of_threads) return fail("no more threads");
    threads.push_back(std::move(body));
    return {};
  }

  void advance(Millis duration) { time = time.load() + duration; }

  // Both reach every open stream, as its own thread would.
  void deliver(std::span<const float> buffer) {
    const auto open = streams.lock();
    for (const StreamCallbacks* stream : *open) stream->on_data(buffer);
  }
  void break_streams(const CaptureError& error) {
    const auto open = streams.lock();
    for (const StreamCallbacks* stream : *open) stream->on_error(error);
  }
  [[nodiscard]] std::size_t open_streams() { return streams.lock()->size(); }

  Guarded<std::map<std::string, Mic>> mics{{{"Mic", {}}, {"Other", {}}, {"ORVELLA", {}}}};
  std::atomic<Millis> time = 0ms;
  std::atomic<int> vmic_opens = 0;
  std::atomic<bool> streams_overlapped = false;

  // Set these before another thread runs.
  bool list_unreadable = false;
  bool out_of_threads = false;
  std::optional<std::uint32_t> vmic_error;
  MicPrivacyState privacy_state;
  std::function<bool(std::span<const std::int16_t>)> on_write = [](auto) { return true; };
  Task on_sleep, on_find, on_close;
  std::vector<Task> threads;

 private:
  struct Stream : InputStream {
    Stream(FakeAudio& owner, Mic of, StreamCallbacks given)
        : audio(owner), mic(std::move(of)), callbacks(std::move(given)) {
      const auto open = audio.streams.lock();
      if (!open->empty()) audio.streams_overlapped = true;
      open->push_back(&callbacks);
    }
    ~Stream() override {
      if (audio.on_close) audio.on_close();
      audio.streams.lock()->remove(&callbacks);
    }

    CaptureResult<> start() override {
      if (mic.start_error) return tl::unexpected(*mic.start_error);
      return {};
    }

    FakeAudio& audio;
    Mic mic;
    StreamCallbacks callbacks;
  };

  struct Device : InputDevice {
    Device(FakeAudio& owner, Mic of) : audio(owner), mic(std::move(of)) {}

    std::optional<StreamFormat> default_format() override { return mic.format; }
    CaptureResult<std::unique_ptr<InputStream>> build_stream(const StreamFormat&,
                                                             StreamCallbacks callbacks) override {
      if (mic.build_error) return tl::unexpected(*mic.build_error);
      return std::make_unique<Stream>(audio, mic, std::move(callbacks));
    }

    FakeAudio& audio;
    Mic mic;
  };

  struct Driver : VmicDevice {
    explicit Driver(FakeAudio& owner) : audio(owner) {}
    bool write(std::span<const std::int16_t, kBlockSamples> block) override {
      return audio.on_write(block);
    }

    FakeAudio& audio;
  };

  Guarded<std::list<const StreamCallbacks*>> streams;
};

// The same devices with real time and real threads.
class ThreadedFakeAudio : public FakeAudio {
 public:
  Millis now() override { return AudioSystem::now(); }
  void sleep(Millis duration) override { AudioSystem::sleep(duration); }

  Result<> spawn(Task body) override {
    ++living_threads;
    return AudioSystem::spawn([this, body] {
      body();
      --living_threads;
    });
  }

  std::atomic<int> living_threads = 0;
};

}  // namespace orvella
