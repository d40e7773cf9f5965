#include "chain/denoiser.h"

#include <pmmintrin.h>
#include <rnnoise.h>

#include <cstdint>
#include <cstring>
#include <mutex>

#include "base/panic.h"
#include "base/scope_exit.h"
#include "chain/rnnoise_host.h"

namespace orvella {
namespace {

// The module's exports carry minified names.
constexpr auto run_constructors = Z_rnnoiseZ_d;
constexpr auto module_memory = Z_rnnoiseZ_c;
constexpr auto module_malloc = Z_rnnoiseZ_l;
constexpr auto rnnoise_create = Z_rnnoiseZ_h;
constexpr auto rnnoise_process_frame = Z_rnnoiseZ_k;

constexpr std::uint32_t kBuiltInModel = 0;
constexpr float kPcmScale = 32768.0f;

// Everything the library allocates lies in the instance's memory, and goes with it.
struct Instance : Z_rnnoise_instance_t {
  Instance() : Z_rnnoise_instance_t{} {
    static std::once_flag once;
    std::call_once(once, [] {
      wasm_rt_init();
      Z_rnnoise_init_module();
    });
    Z_rnnoise_instantiate(this, &host);
    host.memory = module_memory(this);
  }
  Instance(const Instance&) = delete;
  Instance& operator=(const Instance&) = delete;
  ~Instance() { Z_rnnoise_free(this); }

  Z_a_instance_t host;
};

}  // namespace

class DenoiseFn::Module {
 public:
  Module() {
    run_constructors(&instance_);
    state_ = rnnoise_create(&instance_, kBuiltInModel);
    input_ = module_malloc(&instance_, sizeof(Block));
    output_ = module_malloc(&instance_, sizeof(Block));
    if (state_ == 0 || input_ == 0 || output_ == 0) panic("잡음 제거기를 만들지 못했습니다");
  }

  // In place, on samples in the 16-bit range.
  float process(BlockSpan frame) {
    std::uint8_t* memory = instance_.host.memory->data;
    std::memcpy(memory + input_, frame.data(), frame.size_bytes());
    // Once a microphone delivers pure zeros, the library's filters decay into denormals and stay
    // there. Many processors take a hundred times longer over those.
    const unsigned mode = _mm_getcsr();
    const ScopeExit restore([mode] { _mm_setcsr(mode); });
    _mm_setcsr(mode | _MM_FLUSH_ZERO_ON | _MM_DENORMALS_ZERO_ON);
    const float vad = rnnoise_process_frame(&instance_, state_, output_, input_);
    std::memcpy(frame.data(), memory + output_, frame.size_bytes());
    return vad;
  }

 private:
  Instance instance_;
  // Addresses within the instance's memory.
  std::uint32_t state_ = 0;
  std::uint32_t input_ = 0;
  std::uint32_t output_ = 0;
};

DenoiseFn::DenoiseFn(std::unique_ptr<Module> module) : module_(std::move(module)) {}
DenoiseFn::DenoiseFn(DenoiseFn&&) noexcept = default;
DenoiseFn& DenoiseFn::operator=(DenoiseFn&&) noexcept = default;
DenoiseFn::~DenoiseFn() = default;

float DenoiseFn::operator()(ConstBlockSpan input, BlockSpan output) {
  Block frame;
  for (std::size_t i = 0; i < kBlockSamples; ++i) frame[i] = input[i] * kPcmScale;
  const float vad = module_->process(frame);
  for (std::size_t i = 0; i < kBlockSamples; ++i) output[i] = frame[i] / kPcmScale;
  return vad;
}

DenoiseFn new_denoiser() { return DenoiseFn(std::make_unique<DenoiseFn::Module>()); }

}  // namespace orvella
