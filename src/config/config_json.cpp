/*
 * Turns the settings record into JSON and back, with one field list per record serving both
 * directions. Reading takes two passes: KnownMembers follows the parser's events and builds a
 * value from the members that a sample record also has, then the `read` overloads check each type
 * and fill a default record. Unknown keys are therefore ignored and absent keys keep their
 * defaults, while a known key with the wrong type fails the whole text.
 */
#include "config/config_json.h"

#include <cmath>
#include <concepts>
#include <limits>

#include "base/json.h"

namespace orvella {
namespace {

// Lets one visit_fields take a const record for writing and a mutable one for reading.
template <class T, class Record>
concept MaybeConst = std::same_as<std::remove_const_t<T>, Record>;

// The one list of each record's keys, in their written order.

void visit_fields(MaybeConst<InputRef> auto& input, auto&& visit) {
  visit("name", input.name);
  visit("id", input.id);
  visit("container", input.container);
}

void visit_fields(MaybeConst<RoleIds> auto& roles, auto&& visit) {
  visit("console", roles.console);
  visit("multimedia", roles.multimedia);
  visit("communications", roles.communications);
}

// A field missing from this list is not written, and is dropped on reading too, because the sample
// record comes from the same writer.
void visit_fields(MaybeConst<AppConfig> auto& config, auto&& visit) {
  visit("schema", config.schema);
  visit("input_device", config.input_device);
  visit("input_device_id", config.input_device_id);
  visit("input_device_container", config.input_device_container);
  visit("recent_inputs", config.recent_inputs);
  visit("volume", config.volume);
  visit("muted", config.muted);
  visit("denoise_on", config.denoise_on);
  visit("show_levels", config.show_levels);
  visit("gate_on", config.gate_on);
  visit("gate_vad", config.gate_vad);
  visit("gate_level", config.gate_level);
  visit("mute_hotkey", config.mute_hotkey);
  visit("autostart", config.autostart);
  visit("tray_minimize", config.tray_minimize);
  visit("set_as_default_mic", config.set_as_default_mic);
  visit("restore_default_mic_on_exit", config.restore_default_mic_on_exit);
  visit("prev_default_mic", config.prev_default_mic);
  visit("prev_default_mic_roles", config.prev_default_mic_roles);
  visit("overlay_enabled", config.overlay_enabled);
  visit("overlay_sound", config.overlay_sound);
  visit("first_run_done", config.first_run_done);
  visit("update_skipped", config.update_skipped);
  visit("update_early", config.update_early);
}

// Empty for a type that is not a record; `write` and `read` both choose their record branch by
// that.
template <class T>
constexpr std::string_view kRecordName;
template <>
constexpr std::string_view kRecordName<InputRef> = "struct InputRef";
template <>
constexpr std::string_view kRecordName<RoleIds> = "struct RoleIds";
template <>
constexpr std::string_view kRecordName<AppConfig> = "struct AppConfig";

template <class T>
Json write(const T& field) {
  if constexpr (!kRecordName<T>.empty()) {
    Json object = Json::object();
    // Calls `write` again for each member, which is how nested records and the list of inputs are
    // reached.
    visit_fields(field, [&](const char* key, const auto& member) { object[key] = write(member); });
    return object;
  } else if constexpr (std::same_as<T, std::vector<InputRef>>) {
    Json list = Json::array();
    for (const InputRef& input : field) list.push_back(write(input));
    return list;
  } else if constexpr (std::same_as<T, std::optional<std::string>>) {
    return json_or_null(field);
  } else if constexpr (std::same_as<T, float>) {
    return json_float(field);
  } else {
    return field;
  }
}

Result<> mismatch(const Json& value, std::string_view expected) {
  return fail("invalid type: {}, expected {}", value.type_name(), expected);
}

template <class T>
Result<> take_if(bool fits, std::string_view expected, const Json& value, T& field) {
  // The check comes before get, which throws on a value of another type. A refused value leaves
  // the field as it was.
  if (!fits) return mismatch(value, expected);
  field = value.get<T>();
  return {};
}

Result<> read(const Json& value, bool& field) {
  return take_if(value.is_boolean(), "a boolean", value, field);
}

Result<> read(const Json& value, float& field) {
  if (!value.is_number()) return mismatch(value, "f32");
  // Converting a number beyond float's range is undefined; it becomes infinite, which cleaning
  // then replaces.
  const double number = value.get<double>();
  constexpr float kInfinity = std::numeric_limits<float>::infinity();
  if (std::abs(number) <= std::numeric_limits<float>::max()) {
    field = static_cast<float>(number);
  } else {
    field = number > 0 ? kInfinity : -kInfinity;
  }
  return {};
}

Result<> read(const Json& value, std::uint32_t& field) {
  // A negative number wraps when fetched as 64 bits, so -1 becomes 18446744073709551615 and fails
  // the limit. 5.0 is refused, as it is not an integer. Testing the type first keeps get from
  // throwing on a string.
  const bool fits = value.is_number_integer() &&
                    value.get<std::uint64_t>() <= std::numeric_limits<std::uint32_t>::max();
  return take_if(fits, "u32", value, field);
}

Result<> read(const Json& value, std::string& field) {
  return take_if(value.is_string(), "a string", value, field);
}

Result<> read(const Json& value, std::optional<std::string>& field) {
  // Null leaves the field as it is, which is empty in a default record.
  return value.is_null() ? Result<>() : read(value, field.emplace());
}

// Declared ahead because the record reader calls it for recent_inputs, and it calls the record
// reader for each entry.
Result<> read(const Json& value, std::vector<InputRef>& field);

template <class Record>
requires(!kRecordName<Record>.empty()) Result<> read(const Json& value, Record& record) {
  if (!value.is_object()) return mismatch(value, kRecordName<Record>);
  Result<> outcome;
  visit_fields(record, [&](const char* key, auto& field) {
    // The visit cannot be stopped, so after the first failure the remaining fields are passed over
    // and that error is kept. An absent key leaves its field untouched.
    if (outcome && value.contains(key)) outcome = read(value[key], field);
  });
  return outcome;
}

Result<> read(const Json& value, std::vector<InputRef>& field) {
  if (!value.is_array()) return mismatch(value, "a sequence");
  for (const Json& entry : value) {
    // Each entry starts as an empty InputRef, so an entry without an id is accepted with an empty
    // one.
    if (auto outcome = read(entry, field.emplace_back()); !outcome) return outcome;
  }
  return {};
}

// Builds the value of a text, keeping only the members that `shape` has too. What it drops is never
// built, so it may nest to any depth; what it keeps may not repeat.
class KnownMembers final : public Json::json_sax_t {
 public:
  // The first slot is the root, so the outermost value is written straight to `out`.
  KnownMembers(const Json& shape, Json& out) : next_{&shape, &out} {}

  [[nodiscard]] const std::string& error() const { return error_; }

  bool null() override { return put(nullptr); }
  bool boolean(bool value) override { return put(value); }
  bool number_integer(std::int64_t value) override { return put(value); }
  bool number_unsigned(std::uint64_t value) override { return put(value); }
  bool number_float(double value, const std::string&) override { return put(value); }
  bool string(std::string& value) override { return put(value); }
  bool binary(binary_t&) override { return false; }

  bool start_object(std::size_t) override { return open(Json::object()); }
  bool start_array(std::size_t) override { return open(Json::array()); }
  bool end_object() override { return close(); }
  bool end_array() override { return close(); }

  bool key(std::string& name) override {
    // Inside a dropped container the top of open_ is still an outer one, whose members must not be
    // matched against this name.
    if (skipped_depth_ > 0) return true;
    const auto [shape, object] = open_.back();
    // next_ stays empty, so the value that follows finds no slot and is dropped.
    if (!shape->contains(name)) return true;
    // Duplicates count among kept keys only: two `muted` keys fail the text, two unknown ones do
    // not.
    if (object->contains(name)) {
      error_ = fmt::format("duplicate field `{}`", name);
      return false;
    }
    // Creates the member as null and points at it; the value arrives before anything else is added
    // to this object.
    next_ = {&(*shape)[name], &(*object)[name]};
    return true;
  }

  bool parse_error(std::size_t, const std::string&, const Json::exception& error) override {
    error_ = error.what();
    return false;
  }

 private:
  struct Slot {
    const Json* shape = nullptr;
    Json* value = nullptr;  // Null when the value is dropped.
  };

  // Picks where the coming value belongs: a new element if the innermost kept container is an
  // array, otherwise the slot that the last key prepared. Within a dropped container next_ is
  // empty, so everything there is dropped too.
  Slot next_slot() {
    if (skipped_depth_ == 0 && !open_.empty() && open_.back().value->is_array()) {
      // All elements share the shape's first entry, so a shape's array must not be empty. Growing
      // the array may move earlier elements, but those are closed by now and no slot in open_
      // points to them.
      return {&open_.back().shape->front(), &open_.back().value->emplace_back()};
    }
    // Emptied as it is taken, so that a slot serves one value.
    return std::exchange(next_, {});
  }

  bool put(Json value) {
    if (const Slot slot = next_slot(); slot.value) *slot.value = std::move(value);
    return true;
  }

  bool open(Json container) {
    const Slot slot = next_slot();
    // A container of the wrong kind stays, empty, for the type check to refuse.
    if (slot.value) *slot.value = std::move(container);
    // An object given for recent_inputs stays as an empty object: its content is skipped here, and
    // `read` then reports that a sequence was expected.
    if (slot.value && slot.value->type() == slot.shape->type()) {
      open_.push_back(slot);
    } else {
      // Only a count is kept: for an unknown key holding [[1]] it rises to 2 and the two closing
      // brackets bring it back to 0.
      ++skipped_depth_;
    }
    return true;
  }

  bool close() {
    // Containers close from the inside out, so while the count is above 0 the one closing is a
    // dropped one.
    if (skipped_depth_ > 0) {
      --skipped_depth_;
    } else {
      open_.pop_back();
    }
    return true;
  }

  // Where the next value goes, outside arrays; empty when that value is to be dropped.
  Slot next_;
  // The kept containers now open, outermost first. The shape bounds it to three: the record, its
  // list and one input.
  std::vector<Slot> open_;
  std::size_t skipped_depth_ = 0;
  std::string error_;
};

}  // namespace

Json serialize_config(const AppConfig& config) { return write(config); }

Result<AppConfig> deserialize_config_value(const Json& value) {
  // Starting from the defaults is what gives absent keys their values.
  AppConfig config = config_default();
  return read(value, config).map([&] { return config; });
}

Result<AppConfig> deserialize_config(std::string_view text) {
  // The library would skip a byte order mark, and take a zero byte for the end of the text.
  if (text.starts_with('\xEF') || text.find('\0') != text.npos) return fail("not a JSON text");

  // One blank input is put in the list so that the shape also describes what an element may hold.
  const Json shape = serialize_config({.recent_inputs = {InputRef{}}});
  Json value;
  KnownMembers reader(shape, value);
  if (!Json::sax_parse(text, &reader)) return fail(reader.error());
  // A text that is a bare number or list also parses; the type check here refuses it.
  return deserialize_config_value(value);
}

}  // namespace orvella
