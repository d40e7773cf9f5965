// Stands in for Core Audio. The objects hold no facts of their own: they ask core_audio.js, so that
// every process of a testbed sees the same devices.
#pragma once

#include "link/link_win.h"

#include <objbase.h>

#include <atomic>

struct Answer {
  HRESULT result;
  Fields fields;
};

// Every answer from core_audio.js starts with an HRESULT.
struct AudioLink : Link {
  AudioLink() : Link("TESTBED_AUDIO_PORT") {}

  Answer next_answer() const {
    const Fields fields = receive();
    if (fields.empty()) return {E_UNEXPECTED};
    return {static_cast<HRESULT>(std::stoul(fields[0])), {fields.begin() + 1, fields.end()}};
  }

  Answer ask(const Fields& question) const { return send(question), next_answer(); }
};

template <class Interface, class Base = Interface>
class Object : public Interface {
 public:
  STDMETHODIMP QueryInterface(REFIID id, void** out) override {
    *out = nullptr;
    if (id != __uuidof(IUnknown) && id != __uuidof(Interface) && id != __uuidof(Base))
      return E_NOINTERFACE;
    *out = this;
    AddRef();
    return S_OK;
  }

  STDMETHODIMP_(ULONG) AddRef() override { return ++references_; }

  STDMETHODIMP_(ULONG) Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

 protected:
  virtual ~Object() = default;

 private:
  std::atomic<ULONG> references_ = 1;
};

// Gives a new object's only reference away as the interface that was asked for.
inline HRESULT hand_out(IUnknown* object, REFIID id, void** out) {
  const HRESULT result = object->QueryInterface(id, out);
  object->Release();
  return result;
}

// For the methods that the programs have no use for.
#define UNUSED_METHOD(name, ...) \
  STDMETHODIMP name(__VA_ARGS__) override { return E_NOTIMPL; }

IUnknown* new_audio_client(const std::string& device);
IUnknown* new_session_manager(const std::string& device);
